/*
 * Cuts library tables down in place: GetLibrary pushes one, the editing functions change it and
 * leave it on top for the next, and a wrapper runs what it replaced through CallOriginal.
 */
#include "platform/lua/library_patch.hpp"

#include <lua.hpp>

#include <string_view>

namespace lua::detail {

void GetLibrary(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  luaL_checktype(L, -1, LUA_TTABLE);
}

void RemoveFields(lua_State* L, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
}

void KeepFields(lua_State* L, std::initializer_list<const char*> kept) {
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pop(L, 1);
    // Only real string keys are converted: lua_tostring would turn a number key into a string in
    // place and confuse lua_next.
    const char* key = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    bool keep = false;
    for (const char* name : kept) keep = keep || std::string_view(key) == name;
    if (keep) continue;
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, -4);
  }
}

void Wrap(lua_State* L, const char* name, int (*wrapper)(lua_State*)) {
  lua_getfield(L, -1, name);
  lua_pushcclosure(L, wrapper, 1);
  lua_setfield(L, -2, name);
}

int CallOriginal(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  // With two arguments the function lands at 1, the top becomes 3, and 3 - 1 = 2 are passed.
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

}  // namespace lua::detail
