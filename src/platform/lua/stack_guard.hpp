#pragma once

#include <lua.hpp>

#include <cassert>
#include <exception>

namespace lua::detail {

// Debug check of a C function's stack discipline: on a normal exit the stack holds exactly
// what it held on entry plus the declared results. Free in release builds.
class StackGuard {
 public:
#ifdef NDEBUG
  explicit StackGuard(lua_State*) noexcept {}
  void Expect(int) noexcept {}
#else
  explicit StackGuard(lua_State* L) noexcept
      : L_(L), top_(lua_gettop(L)), exceptions_(std::uncaught_exceptions()) {}
  ~StackGuard() {
    if (std::uncaught_exceptions() == exceptions_) assert(lua_gettop(L_) == top_ + results_);
  }
  void Expect(int results) noexcept { results_ = results; }
#endif
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

#ifndef NDEBUG
 private:
  lua_State* L_;
  int top_;
  int exceptions_;
  int results_ = 0;
#endif
};

}  // namespace lua::detail

namespace lua {

// For host code that works on a runtime's stack: whatever happens, the stack goes back to its
// top on entry.
class StackRestore {
 public:
  explicit StackRestore(lua_State* L) noexcept : L_(L), top_(lua_gettop(L)) {}
  ~StackRestore() { lua_settop(L_, top_); }
  StackRestore(const StackRestore&) = delete;
  StackRestore& operator=(const StackRestore&) = delete;

 private:
  lua_State* L_;
  int top_;
};

}  // namespace lua
