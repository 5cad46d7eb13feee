#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace lua::detail {

struct ClassInfo;
struct Signature;
struct ScriptType;
// How the documentation tools learn a member's script types (signature.hpp makes them).
using DescribeSignature = Signature (*)();
using DescribeType = ScriptType (*)();

// Room for what a trampoline calls: a function pointer, a member pointer or two of them.
struct Target {
  alignas(std::max_align_t) unsigned char bytes[32];

  template <class T>
  void Store(const T& value, std::size_t offset = 0) noexcept {
    static_assert(sizeof(T) <= sizeof(bytes) / 2 && std::is_trivially_copyable_v<T>);
    std::memcpy(bytes + offset, &value, sizeof(T));
  }
  template <class T>
  T Load(std::size_t offset = 0) const noexcept {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
  }
};

// A bound function (method, static method or constructor). The closure that scripts call holds
// a pointer to it as its one upvalue; the registry owns it for the life of the runtime.
struct Callable {
  lua_CFunction thunk = nullptr;                      // the closure's C function
  int (*run)(lua_State*, const Callable&) = nullptr;  // what the thunk and overload sets call
  const ClassInfo* owner = nullptr;                   // the class of self, for instance methods
  std::string name;
  int arity = 0;          // Lua arguments it takes, self or the class table included
  bool variadic = false;  // its last parameter takes the rest: arity - 1 or more arguments
  int argumentShift = 0;  // arguments before the script's first one (self, class table)
  DescribeSignature describe = nullptr;
  Target target;
};

// A value member. get pushes the value (self at index 1 for instance members); set reads it
// from index 3 (instance) or 3 as well for statics (the class table is at 1, the key at 2).
struct Accessor {
  int (*get)(lua_State*, const Accessor&) = nullptr;
  int (*set)(lua_State*, const Accessor&) = nullptr;  // null for read-only members
  const ClassInfo* owner = nullptr;
  std::string name;
  DescribeType describe = nullptr;
  bool isStatic = false;
  Target target;
};

// Overloads under one name, chosen by the number of arguments.
struct OverloadSet {
  std::string name;
  std::vector<const Callable*> entries;
};

struct ClassInfo {
  explicit ClassInfo(std::type_index t) : type(t) {}

  std::type_index type;
  std::string name;       // as registered, "Zemra.Net.HttpPool"
  std::string shortName;  // the global, "HttpPool"
  const ClassInfo* base = nullptr;
  void* (*toBase)(void*) = nullptr;
  bool isEngineObject = false;
  bool hasInstanceAccessors = false;
  const char* origin = nullptr;  // the source file that registered the class
  // What the reference tells about the class beyond its members (a stand-in, say); a literal.
  const char* note = nullptr;

  const void* metatable = nullptr;  // identity of the instance metatable (tables never move)
  int metatableSlot = LUA_NOREF;    // the instance metatable
  int membersSlot = LUA_NOREF;      // name -> method closure or accessor (light userdata)
  int classSlot = LUA_NOREF;        // the class table: static methods
  int staticsSlot = LUA_NOREF;      // name -> static accessor

  std::deque<Callable> callables;
  std::deque<Accessor> accessors;
  std::deque<OverloadSet> overloadSets;
  std::map<std::string, OverloadSet*, std::less<>> methodSets, staticSets;
  OverloadSet* constructors = nullptr;
  // Operator metamethods, by metamethod name.
  std::vector<std::pair<std::string, DescribeSignature>> operators;
};

}  // namespace lua::detail
