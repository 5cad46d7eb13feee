#include <lua.hpp>

#include "platform/lua/runtime_data.hpp"
#include "platform/lua/watchdog.hpp"

namespace lua::detail {
namespace {

// Calls the original (upvalue 1) on `thread`'s behalf with the arguments on the stack, telling
// the watch which thread runs meanwhile. Errors pass through unchanged once the watch is set back.
int ResumeOn(lua_State* L, lua_State* thread) {
  auto& running = Data(L).watch.runningThread;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  running.store(thread, std::memory_order_relaxed);
  const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  running.store(L, std::memory_order_relaxed);
  if (status != LUA_OK) return lua_error(L);
  return lua_gettop(L);
}

// Arguments are checked here, where the error names the function the script called.
int Resume(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTHREAD);
  return ResumeOn(L, lua_tothread(L, 1));
}

// Upvalues: the original wrapped function, its coroutine.
int ResumeWrapped(lua_State* L) { return ResumeOn(L, lua_tothread(L, lua_upvalueindex(2))); }

int Wrap(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  // The standard wrapper keeps its coroutine as its one upvalue.
  lua_getupvalue(L, -1, 1);
  lua_pushcclosure(L, ResumeWrapped, 2);
  return 1;
}

bool Stopping(lua_State* L) {
  const RuntimeData& data = Data(L);
  const std::uint64_t serial = CallUnderWay(data);
  return serial != 0 && data.watch.stopSerial.load(std::memory_order_acquire) == serial;
}

// A message handler runs where Lua allows no hooks once the stop hook has raised its error, so
// a script's handler is passed over while its call is being stopped. Upvalue: that handler.
int GuardedHandler(lua_State* L) {
  if (Stopping(L)) return 1;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int AllResults(lua_State* L, int /*status*/, lua_KContext /*context*/) { return lua_gettop(L); }

// Called with a continuation, so that the function it protects may still yield.
int XPCall(lua_State* L) {
  luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_pushvalue(L, 2);
  lua_pushcclosure(L, GuardedHandler, 1);
  lua_replace(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, AllResults);
  return lua_gettop(L);
}

}  // namespace

void StopHook(lua_State* L, lua_Debug* /*frame*/) {
  const CallWatch& watch = Data(L).watch;
  if (!Stopping(L)) {
    lua_sethook(L, nullptr, 0, 0);
    return;
  }
  // Inside a hook the interrupted function is level 0: its position leads the message.
  luaL_where(L, 0);
  if (watch.stopReason.load() == static_cast<int>(StopReason::TimedOut)) {
    lua_pushfstring(L, "script call timed out: it ran longer than the limit of %f s",
                    static_cast<lua_Number>(watch.stopLimitSeconds.load()));
  } else {
    lua_pushliteral(L, "script call interrupted: the host is stopping");
  }
  lua_concat(L, 2);
  lua_error(L);
}

void WatchScriptCalls(lua_State* L) {
  lua_getglobal(L, "xpcall");
  lua_pushcclosure(L, XPCall, 1);
  lua_setglobal(L, "xpcall");
  lua_getglobal(L, LUA_COLIBNAME);
  luaL_checktype(L, -1, LUA_TTABLE);
  lua_getfield(L, -1, "resume");
  lua_pushcclosure(L, Resume, 1);
  lua_setfield(L, -2, "resume");
  lua_getfield(L, -1, "wrap");
  lua_pushcclosure(L, Wrap, 1);
  lua_setfield(L, -2, "wrap");
  lua_pop(L, 1);
}

}  // namespace lua::detail
