#pragma once

struct lua_State;

namespace lua::detail {

// Cuts the standard libraries down to what downloaded code may have, inside a protected call
// once luaL_openlibs has run. Modules come only from package.preload and the host's loaders;
// chunks are text only; no process control, environment or native code; files only below
// the runtime's data folder; debug keeps traceback and getinfo; scripts cannot stop or retune
// the collector, nor give tables finalisers (those run where no time limit reaches).
void RestrictLibraries(lua_State* L);

// The scripts' setmetatable: the base library's, less finalisers. A lua_CFunction, also
// called directly by the globals' lazy-binding observer so that both keep one rule.
int SetMetatable(lua_State* L);

}  // namespace lua::detail
