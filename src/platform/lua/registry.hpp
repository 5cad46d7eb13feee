#pragma once

#include <lua.hpp>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/lua/class_info.hpp"

namespace lua {

// The host classes a runtime exposes, filled once when the runtime is created (ClassBinding
// is the typed way in). Each class is a global table under its short name (and, for dotted
// names, inside its namespace tables too): static methods are its fields, static values go
// through its metatable, calling it constructs. Instances are userdata sharing one metatable
// per class; engine objects get IsNull and IsNotNull.
class Registry {
 public:
  explicit Registry(lua_State* L);
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  lua_State* state() const noexcept { return L_; }

  // Declares a class, or returns the existing entry of the type. A base must be declared
  // (with all its members) first: its instance members are copied into the new class.
  detail::ClassInfo& Declare(std::type_index type, std::string_view name, bool isEngineObject,
                             const detail::ClassInfo* base, void* (*toBase)(void*));

  const detail::ClassInfo* Find(std::type_index type) const noexcept;
  // Throws Error naming the type when it is not bound.
  const detail::ClassInfo& Require(std::type_index type) const;
  const detail::ClassInfo* FindByMetatable(const void* metatable) const noexcept;
  // Every class declared so far, in the order declared (for tools that walk the surface).
  const std::deque<detail::ClassInfo>& classes() const noexcept { return classes_; }

  // Members with a name already taken are overloads, told apart by their argument count
  // (two with the same count throw std::logic_error).
  void AddMethod(detail::ClassInfo& cls, detail::Callable callable);
  void AddStaticMethod(detail::ClassInfo& cls, detail::Callable callable);
  void AddConstructor(detail::ClassInfo& cls, detail::Callable callable);
  void AddAccessor(detail::ClassInfo& cls, detail::Accessor accessor, bool isStatic);
  // A metamethod of the instances (__eq, __lt, ...), a plain C function.
  void SetMetamethod(const detail::ClassInfo& cls, const char* name, lua_CFunction function);

  // The weak table of handles by object address.
  int objectsSlot() const noexcept { return objectsSlot_; }

 private:
  // Adds an overload to the named set of `sets` and publishes the set in the table at tableSlot.
  void AddNamed(detail::ClassInfo& cls,
                std::map<std::string, detail::OverloadSet*, std::less<>>& sets, int tableSlot,
                detail::Callable callable);
  void PushOverloads(const detail::OverloadSet& set);
  void UpdateInstanceIndex(const detail::ClassInfo& cls);
  void Publish(const detail::ClassInfo& cls);

  lua_State* L_;
  std::deque<detail::ClassInfo> classes_;
  std::unordered_map<std::type_index, detail::ClassInfo*> byType_;
  std::unordered_map<const void*, const detail::ClassInfo*> byMetatable_;
  int objectsSlot_ = LUA_NOREF;
};

}  // namespace lua
