#pragma once

#include <lua.hpp>

#include "platform/lua/reference.hpp"
#include "platform/lua/stack.hpp"
#include "platform/lua/stack_guard.hpp"
#include "platform/lua/value.hpp"

namespace lua {

// The live host object of type T that a script value holds, or null for any other value: for
// the members that take one of several host types in one place (a point or a box, say). The
// object stays alive while `value` holds it.
template <class T>
const T* HostObjectIn(const Value& value) {
  if (value.type() != Value::Type::Other) return nullptr;
  const Reference& reference = value.AsReference();
  lua_State* L = reference.state();
  if (L == nullptr) return nullptr;
  StackRestore restore(L);
  reference.Push(L);
  return FindObject<T>(L, -1);
}

}  // namespace lua
