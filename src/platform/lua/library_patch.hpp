#pragma once

#include <initializer_list>

struct lua_State;

namespace lua::detail {

// Tools for cutting down the standard libraries, each working on the table on top of the stack.

// Pushes the library table (the one package.loaded holds too); raises when it is missing.
void GetLibrary(lua_State* L, const char* name);
void RemoveFields(lua_State* L, std::initializer_list<const char*> names);
// Keeps only `kept`, clearing the table in place (package.loaded holds the same table).
void KeepFields(lua_State* L, std::initializer_list<const char*> kept);
// Replaces table[name] with `wrapper`, a closure whose upvalue 1 is the original function.
void Wrap(lua_State* L, const char* name, int (*wrapper)(lua_State*));
// Inside a wrapper: calls the original with the arguments on the stack; returns all its
// results. The wrapper checks the arguments first: an error raised by the original (called
// from C) would name no function and no script position.
int CallOriginal(lua_State* L);

// io.open, io.lines and io.output only below the data folder, with a limit on open files; no
// standard input, popen or temporary files.
void RestrictIo(lua_State* L);

}  // namespace lua::detail
