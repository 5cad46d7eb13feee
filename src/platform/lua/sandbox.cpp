/*
 * Edits the standard library tables in place, once per Lua state: RestrictLibraries runs one step
 * per library, and each step fetches a table, drops or replaces fields and pops it again.
 * Functions that scripts keep under narrower rules are put behind wrappers, which check the
 * arguments on the stack and then hand over to the original through CallOriginal. The exit and
 * setmetatable replacements do the whole job themselves.
 */
#include "platform/lua/sandbox.hpp"

#include <lua.hpp>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/lua/library_patch.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua::detail {
namespace {

// Overwrites the mode argument with "t", whatever the script passed, so a chunk given as "b" or
// "bt" still loads as text only.
int TextOnlyLoad(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) luaL_checktype(L, 1, LUA_TFUNCTION);
  luaL_optstring(L, 2, nullptr);
  luaL_optstring(L, 3, nullptr);
  // Pads only up to the mode slot. A fourth argument stays, and an omitted one stays omitted,
  // because load treats an explicit nil environment differently from none.
  if (lua_gettop(L) < 3) lua_settop(L, 3);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  return CallOriginal(L);
}

// No argument or true gives EXIT_SUCCESS, false gives EXIT_FAILURE, and an integer must lie in
// 0..255, so 256 is an argument error.
int Exit(lua_State* L) {
  int code = EXIT_SUCCESS;
  if (lua_isboolean(L, 1)) {
    code = lua_toboolean(L, 1) != 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  } else if (!lua_isnoneornil(L, 1)) {
    const lua_Integer asked = luaL_checkinteger(L, 1);
    luaL_argcheck(L, asked >= 0 && asked <= 255, 1, "exit code out of range 0..255");
    code = static_cast<int>(asked);
  }
  // A C++ exception must not unwind through Lua's frames, so Protect catches it and the error is
  // raised afterwards, outside the lambda.
  if (!Protect(L, [&] {
        const auto& request = Data(L).options.exitRequest;
        if (!request) throw Error("os.exit is not available: this host has no exit to ask for");
        request(code);
      })) {
    return RaisePending(L);
  }
  return 0;
}

int CollectGarbage(lua_State* L) {
  static const char* const kAllowed[] = {"collect", "count", "step", "isrunning", nullptr};
  if (!lua_isnoneornil(L, 1)) {
    const char* option = luaL_checkstring(L, 1);
    bool allowed = false;
    for (const char* const* name = kAllowed; *name != nullptr; ++name) {
      if (std::string_view(option) == *name) allowed = true;
    }
    if (!allowed) {
      return luaL_error(L,
                        "collectgarbage('%s') is not available: the host paces the collector "
                        "(allowed: collect, count, step, isrunning)",
                        option);
    }
    luaL_optinteger(L, 2, 0);
  }
  return CallOriginal(L);
}

void RestrictBase(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  RemoveFields(L, {"dofile", "loadfile"});
  Wrap(L, "load", TextOnlyLoad);
  Wrap(L, "collectgarbage", CollectGarbage);
  // Set directly rather than through Wrap, since SetMetatable never calls the original.
  lua_pushcfunction(L, SetMetatable);
  lua_setfield(L, -2, "setmetatable");
  lua_pop(L, 1);
}

void RestrictPackage(lua_State* L) {
  GetLibrary(L, LUA_LOADLIBNAME);
  RemoveFields(L, {"loadlib", "searchpath"});
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  // Only the preload searcher stays; the host's loaders are added after it.
  lua_getfield(L, -1, "searchers");
  // Runs from the end so that the list stays a sequence: four searchers lose 4, 3, then 2.
  for (auto i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i > 1; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pop(L, 2);
}

void RestrictString(lua_State* L) {
  GetLibrary(L, LUA_STRLIBNAME);
  RemoveFields(L, {"dump"});
  lua_pop(L, 1);
}

void RestrictOs(lua_State* L) {
  GetLibrary(L, LUA_OSLIBNAME);
  // Comes before exit is set: exit is not on this list.
  KeepFields(L, {"clock", "date", "difftime", "time"});
  lua_pushcfunction(L, Exit);
  lua_setfield(L, -2, "exit");
  lua_pop(L, 1);
}

void RestrictDebug(lua_State* L) {
  GetLibrary(L, LUA_DBLIBNAME);
  KeepFields(L, {"getinfo", "traceback"});
  lua_pop(L, 1);
}

}  // namespace

int SetMetatable(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_argexpected(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table");
  if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL) {
    return luaL_error(L, "cannot change a protected metatable");
  }
  lua_settop(L, 2);
  lua_pushliteral(L, "__gc");
  // A raw read, as Lua's own lookup of __gc is. Lua marks a table for finalisation only if the
  // field is present when the metatable is set, so this is the moment to check; even false counts
  // as present.
  if (type == LUA_TTABLE && lua_rawget(L, 2) != LUA_TNIL) {
    return luaL_error(L,
                      "setmetatable: a __gc finaliser is not allowed in scripts (finalisers run "
                      "where no time limit can stop them)");
  }
  // Drops the leftover key or nil, so that the metatable is on top for lua_setmetatable to pop and
  // the table remains as the result.
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

void RestrictLibraries(lua_State* L) {
  RestrictBase(L);
  RestrictPackage(L);
  RestrictString(L);
  RestrictOs(L);
  RestrictIo(L);
  RestrictDebug(L);
}

}  // namespace lua::detail
