local f = io.open('a/../b.txt', 'w') if f then f:write(string.rep('x', 10)) f:close() end
for l in io.lines('b.txt') do end
pcall(io.open, '../../etc/passwd')
io.output('out.txt') io.write('y') io.close()
