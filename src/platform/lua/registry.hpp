#pragma once

#include <lua.hpp>

#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/lua/binding_index.hpp"
#include "platform/lua/class_info.hpp"

namespace lua {

// The host classes a runtime exposes, filled once when the runtime is created (ClassBinding
// is the typed way in). Each class is a global table under its short name (and, for dotted
// names, inside its namespace tables too): static methods are its fields, static values go
// through its metatable, calling it constructs. Instances are userdata sharing one metatable
// per class; engine objects get IsNull and IsNotNull.
// Classes given by an index (SetIndex) are bound each on its first use instead.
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

  // A type the index lists but that is not bound yet is bound first.
  const detail::ClassInfo* Find(std::type_index type);
  // Throws Error naming the type when it is not bound.
  const detail::ClassInfo& Require(std::type_index type);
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

  // Takes the index of the classes to bind on first use (it must outlive the registry); none
  // is bound now. Scripts cannot tell the difference: the globals get a metatable whose
  // __index binds by name and whose __pairs binds everything first, and getmetatable,
  // setmetatable, rawget and next bind what they would otherwise see missing. The metatable
  // goes once everything is bound.
  void SetIndex(std::span<const Binding> index);
  // Runs every pending binder of the index that publishes name; false when none does.
  // A binder that fails (Error, or std::bad_alloc) leaves no trace: every class it declared is
  // taken back, and it runs again on the next use, unless it failed with std::logic_error (a
  // binder that is wrong, which running again would not mend).
  bool BindGlobal(std::string_view name);
  // Runs every pending binder, in the index's order.
  void BindAll();
  // Binders still to run, or classes they made that are not published yet.
  bool HasPending() const noexcept { return pending_ > 0 || published_ < classes_.size(); }
  // For host code about to see the whole of the table at index (its keys or its metatable):
  // when it is the globals, binds everything first.
  void BeforeSeeingWhole(int index);

 private:
  // Adds an overload to the named set of `sets` and publishes the set in the table at tableSlot.
  void AddNamed(detail::ClassInfo& cls,
                std::map<std::string, detail::OverloadSet*, std::less<>>& sets, int tableSlot,
                detail::Callable callable);
  // The binder of index entry `entry` and every binder it needs on the way (a base class)
  // form one run: its classes are published only once all of them finished, and a failure
  // anywhere inside it takes every one of them back.
  struct BindingRun {
    std::size_t firstClass = 0;
    std::vector<std::size_t> entries;
    std::exception_ptr failure;  // the first, even when something in between caught it
  };

  // These make Lua objects and must run inside a protected step (detail::PushProtected), so
  // that a failed allocation unwinds no C++ frame of the binder.
  void MakeTables(detail::ClassInfo& cls);
  void PushOverloads(const detail::OverloadSet& set);
  void UpdateInstanceIndex(const detail::ClassInfo& cls);
  void Insert(int table, int log);
  void Publish(const detail::ClassInfo& cls, int log);
  static int PublishStep(lua_State* L);
  // Publishes the classes declared since the last publication, in one protected step.
  void PublishRest();
  // For a lazily bound class: whether the table on top already holds name (set by a script
  // since the runtime began, which an eager binding would have let it replace).
  bool Taken(const char* name) const;
  void Run(std::size_t entry);
  void RunNamesakes(std::size_t entry);
  // Undoes the run under way: its classes leave the registry (their Lua objects become
  // garbage, never published), and with retry its entries are pending again.
  void TakeBack(bool retry);
  // Outside a run: publishes what finished runs made, then drops the lazy globals once nothing
  // is left to bind.
  void Settle();
  const detail::ClassInfo* BindType(std::type_index type);
  void DropLazyGlobals();

  lua_State* L_;
  std::deque<detail::ClassInfo> classes_;
  std::unordered_map<std::type_index, detail::ClassInfo*> byType_;
  std::unordered_map<const void*, const detail::ClassInfo*> byMetatable_;
  int objectsSlot_ = LUA_NOREF;

  std::span<const Binding> index_;
  std::vector<bool> isPending_;  // by index entry
  // Types asked for that no entry lists (unbound engine components, say): asked once each.
  std::unordered_set<std::type_index> unlisted_;
  std::size_t pending_ = 0;
  std::size_t published_ = 0;  // classes_ before this one are published
  int logged_ = 0;             // slots of the publication log in use
  std::optional<BindingRun> run_;
  int lazyMetatableSlot_ = LUA_NOREF;
};

}  // namespace lua
