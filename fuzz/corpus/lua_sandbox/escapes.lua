pcall(load, '\27Lua') pcall(require, 'x') pcall(setmetatable, {}, {__gc = print})
pcall(collectgarbage, 'stop') os.exit(2) print(debug.traceback(), os.time())
local co = coroutine.wrap(function(a) return coroutine.yield(a) end) co(1) co(2)
xpcall(error, function(e) return e end, 'boom')
