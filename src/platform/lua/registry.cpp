#include "platform/lua/registry.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/lua/box.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/stack_guard.hpp"

namespace lua {

using detail::Accessor;
using detail::Box;
using detail::Callable;
using detail::ClassInfo;
using detail::OverloadSet;

// The metamethods below raise errors with luaL_error directly: their frames own nothing.
namespace {

const ClassInfo& UpClass(lua_State* L, int upvalue) {
  return *static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

// The accessor of the value member the key (argument 2) names in the member table of upvalue 1,
// or null; the member table's entry for the key is then left on the stack.
const Accessor* FindAccessor(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return nullptr;
  const auto* accessor = static_cast<const Accessor*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return accessor;
}

int Assign(lua_State* L, const Accessor& accessor) {
  if (accessor.set == nullptr) return luaL_error(L, "%s is read-only", accessor.name.c_str());
  return accessor.set(L, accessor);
}

// __index of instances of classes with value members, and of class tables: methods (or static
// members) first, then value members through their accessors.
int AccessorIndex(lua_State* L) {
  if (const Accessor* accessor = FindAccessor(L)) return accessor->get(L, *accessor);
  return 1;
}

// found: what the key holds in the member table (nil for none).
int AssignmentError(lua_State* L, int found, const ClassInfo& cls, bool isStatic) {
  found = lua_absindex(L, found);
  const char* key = luaL_tolstring(L, 2, nullptr);
  if (lua_type(L, found) != LUA_TNIL) {
    return luaL_error(L, "%s.%s is a method and cannot be assigned", cls.shortName.c_str(), key);
  }
  return luaL_error(L, "%s has no %smember '%s'", cls.shortName.c_str(), isStatic ? "static " : "",
                    key);
}

int InstanceNewIndex(lua_State* L) {
  if (const Accessor* accessor = FindAccessor(L)) return Assign(L, *accessor);
  return AssignmentError(L, -1, UpClass(L, 2), false);
}

int StaticNewIndex(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);  // the class table, unless the metamethod is called directly
  if (const Accessor* accessor = FindAccessor(L)) return Assign(L, *accessor);
  lua_pushvalue(L, 2);
  lua_rawget(L, 1);
  return AssignmentError(L, -1, UpClass(L, 2), true);
}

int NoConstructor(lua_State* L) {
  return luaL_error(L, "%s cannot be constructed from scripts", UpClass(L, 1).shortName.c_str());
}

int Dispatch(lua_State* L) {
  const auto& set = *static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
  const int count = lua_gettop(L);
  for (const Callable* entry : set.entries) {
    if (entry->arity == count) return entry->run(L, *entry);
  }
  for (const Callable* entry : set.entries) {
    if (entry->variadic && count >= entry->arity - 1) return entry->run(L, *entry);
  }
  return luaL_error(L, "no overload of '%s' takes %d arguments", set.name.c_str(),
                    count - set.entries.front()->argumentShift);
}

// The box of a handle made by this registry at index, or null for any other value: the
// metamethods can be reached with any arguments (an instance metatable's functions called
// directly), and only a userdata with one of the registry's metatables holds a box.
Box* BoxAt(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_getmetatable(L, index) == 0) return nullptr;
  const bool ours = detail::Data(L).registry->FindByMetatable(lua_topointer(L, -1)) != nullptr;
  lua_pop(L, 1);
  return ours ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

Box& SelfBox(lua_State* L, const char* metamethod) {
  Box* box = BoxAt(L, 1);
  if (box == nullptr) {
    luaL_error(L, "calling '%s' on bad self (host object expected, got %s)", metamethod,
               luaL_typename(L, 1));
  }
  return *box;
}

// Scripts see the metatables of classes and instances as the class name only: getmetatable
// cannot reach the metamethods, and setmetatable cannot replace them.
void ProtectMetatable(lua_State* L, const ClassInfo& cls) {
  lua_pushstring(L, "__metatable");
  lua_pushstring(L, cls.name.c_str());
  lua_rawset(L, -3);
}

// Leaves the box empty rather than destroyed: a finalised userdata can still be reached from
// another object's finaliser, and it must then read as absent.
int Collect(lua_State* L) {
  Box* box = &SelfBox(L, "__gc");
  // A destructor may call into a script: the call then finds its own message handler.
  detail::StateAnchor& anchor = *detail::Data(L).anchor;
  ++anchor.finalising;
  if (box->destroy != nullptr && box->object != nullptr) box->destroy(box->object);
  box->object = nullptr;
  box->destroy = nullptr;
  box->engineObject = nullptr;
  box->shared.reset();  // last, as it may free the object: the box already reads as absent
  --anchor.finalising;
  return 0;
}

int ToString(lua_State* L) {
  const Box* box = &SelfBox(L, "__tostring");
  const char* name = luaL_typename(L, 1);
  if (!box->Alive()) {
    lua_pushfstring(L, "%s: destroyed", name);
  } else {
    lua_pushfstring(L, "%s: %p", name, box->object);
  }
  return 1;
}

bool IsLiveHandle(lua_State* L) {
  const Box* box = BoxAt(L, 1);
  return box != nullptr && box->Alive();
}

int IsNull(lua_State* L) {
  lua_pushboolean(L, IsLiveHandle(L) ? 0 : 1);
  return 1;
}

int IsNotNull(lua_State* L) {
  lua_pushboolean(L, IsLiveHandle(L) ? 1 : 0);
  return 1;
}

void RawSetFunction(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushstring(L, name);
  lua_pushcfunction(L, function);
  lua_rawset(L, -3);
}

const Callable& Keep(ClassInfo& cls, Callable callable) {
  return cls.callables.emplace_back(std::move(callable));
}

void AddOverload(ClassInfo& cls, OverloadSet& set, const Callable& callable) {
  for (const Callable* entry : set.entries) {
    if (entry->arity == callable.arity) {
      throw std::logic_error(cls.name + "." + set.name + " has two overloads of " +
                             std::to_string(callable.arity - callable.argumentShift) +
                             " arguments");
    }
  }
  set.entries.push_back(&callable);
}

OverloadSet& SetNamed(ClassInfo& cls, std::map<std::string, OverloadSet*, std::less<>>& sets,
                      const std::string& name) {
  auto found = sets.find(name);
  if (found == sets.end()) {
    found = sets.emplace(name, &cls.overloadSets.emplace_back(OverloadSet{name, {}})).first;
  }
  return *found->second;
}

}  // namespace

Registry::Registry(lua_State* L) : L_(L) {
  lua_newtable(L_);
  lua_newtable(L_);
  lua_pushstring(L_, "v");
  lua_setfield(L_, -2, "__mode");
  lua_setmetatable(L_, -2);
  objectsSlot_ = luaL_ref(L_, LUA_REGISTRYINDEX);
}

ClassInfo& Registry::Declare(std::type_index type, std::string_view name, bool isEngineObject,
                             const ClassInfo* base, void* (*toBase)(void*)) {
  if (const auto found = byType_.find(type); found != byType_.end()) {
    if (found->second->name != name) {
      throw std::logic_error("one type bound as " + found->second->name + " and " +
                             std::string(name));
    }
    return *found->second;
  }
  ClassInfo& cls = classes_.emplace_back(type);
  cls.name = std::string(name);
  const std::size_t dot = name.rfind('.');
  cls.shortName = std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
  cls.base = base;
  cls.toBase = toBase;
  cls.isEngineObject = isEngineObject;
  byType_.emplace(type, &cls);
  auto make = [&] {
    MakeTables(cls);
    return 0;
  };
  detail::PushProtected(L_, make);
  byMetatable_.emplace(cls.metatable, &cls);
  if (!run_) PublishRest();
  return cls;
}

// Each slot is kept in cls as soon as it is taken, so that a failure half-way leaves nothing a
// rollback cannot find.
void Registry::MakeTables(ClassInfo& cls) {
  const ClassInfo* base = cls.base;
  lua_newtable(L_);  // members
  if (base != nullptr) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, base->membersSlot);
    lua_pushnil(L_);
    while (lua_next(L_, -2) != 0) {  // members, baseMembers, key, value
      lua_pushvalue(L_, -2);
      lua_insert(L_, -2);
      lua_rawset(L_, -5);
    }
    lua_pop(L_, 1);
    cls.hasInstanceAccessors = base->hasInstanceAccessors;
  }
  if (cls.isEngineObject) {
    RawSetFunction(L_, "IsNull", IsNull);
    RawSetFunction(L_, "IsNotNull", IsNotNull);
  }
  cls.membersSlot = luaL_ref(L_, LUA_REGISTRYINDEX);

  lua_createtable(L_, 0, 8);  // instance metatable: __name, __gc, __tostring, __metatable, ...
  cls.metatable = lua_topointer(L_, -1);
  lua_pushstring(L_, cls.name.c_str());
  lua_setfield(L_, -2, "__name");
  RawSetFunction(L_, "__gc", Collect);
  RawSetFunction(L_, "__tostring", ToString);
  ProtectMetatable(L_, cls);
  lua_pushstring(L_, "__newindex");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.membersSlot);
  lua_pushlightuserdata(L_, &cls);
  lua_pushcclosure(L_, InstanceNewIndex, 2);
  lua_rawset(L_, -3);
  cls.metatableSlot = luaL_ref(L_, LUA_REGISTRYINDEX);
  UpdateInstanceIndex(cls);

  lua_newtable(L_);  // statics
  cls.staticsSlot = luaL_ref(L_, LUA_REGISTRYINDEX);
  lua_newtable(L_);           // the class table
  lua_createtable(L_, 0, 4);  // its metatable: __index, __newindex, __call, __metatable
  lua_pushstring(L_, "__index");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.staticsSlot);
  lua_pushcclosure(L_, AccessorIndex, 1);
  lua_rawset(L_, -3);
  lua_pushstring(L_, "__newindex");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.staticsSlot);
  lua_pushlightuserdata(L_, &cls);
  lua_pushcclosure(L_, StaticNewIndex, 2);
  lua_rawset(L_, -3);
  lua_pushstring(L_, "__call");
  lua_pushlightuserdata(L_, &cls);
  lua_pushcclosure(L_, NoConstructor, 1);
  lua_rawset(L_, -3);
  ProtectMetatable(L_, cls);
  lua_setmetatable(L_, -2);
  cls.classSlot = luaL_ref(L_, LUA_REGISTRYINDEX);
}

const ClassInfo* Registry::Find(std::type_index type) {
  const auto found = byType_.find(type);
  if (found != byType_.end()) return found->second;
  return pending_ > 0 ? BindType(type) : nullptr;
}

const ClassInfo& Registry::Require(std::type_index type) {
  if (const ClassInfo* cls = Find(type)) return *cls;
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  throw Error(std::string("no script binding for the C++ type ") +
              (status == 0 && readable != nullptr ? readable.get() : type.name()));
}

const ClassInfo* Registry::FindByMetatable(const void* metatable) const noexcept {
  const auto found = byMetatable_.find(metatable);
  return found == byMetatable_.end() ? nullptr : found->second;
}

void Registry::PushOverloads(const OverloadSet& set) {
  if (set.entries.size() == 1) {
    lua_pushlightuserdata(L_, const_cast<Callable*>(set.entries.front()));
    lua_pushcclosure(L_, set.entries.front()->thunk, 1);
  } else {
    lua_pushlightuserdata(L_, const_cast<OverloadSet*>(&set));
    lua_pushcclosure(L_, Dispatch, 1);
  }
}

void Registry::AddMethod(ClassInfo& cls, Callable callable) {
  AddNamed(cls, cls.methodSets, cls.membersSlot, std::move(callable));
}

void Registry::AddStaticMethod(ClassInfo& cls, Callable callable) {
  AddNamed(cls, cls.staticSets, cls.classSlot, std::move(callable));
}

void Registry::AddNamed(ClassInfo& cls, std::map<std::string, OverloadSet*, std::less<>>& sets,
                        int tableSlot, Callable callable) {
  const Callable& kept = Keep(cls, std::move(callable));
  OverloadSet& set = SetNamed(cls, sets, kept.name);
  AddOverload(cls, set, kept);
  auto publish = [&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, tableSlot);
    lua_pushstring(L_, kept.name.c_str());
    PushOverloads(set);
    lua_rawset(L_, -3);
    return 0;
  };
  detail::PushProtected(L_, publish);
}

void Registry::AddConstructor(ClassInfo& cls, Callable callable) {
  const Callable& kept = Keep(cls, std::move(callable));
  if (cls.constructors == nullptr) {
    cls.constructors = &cls.overloadSets.emplace_back(OverloadSet{cls.shortName, {}});
  }
  AddOverload(cls, *cls.constructors, kept);
  auto publish = [&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.classSlot);
    lua_getmetatable(L_, -1);
    lua_pushstring(L_, "__call");
    PushOverloads(*cls.constructors);
    lua_rawset(L_, -3);
    return 0;
  };
  detail::PushProtected(L_, publish);
}

void Registry::SetMetamethod(const ClassInfo& cls, const char* name, lua_CFunction function) {
  auto set = [&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.metatableSlot);
    lua_pushstring(L_, name);
    lua_pushcfunction(L_, function);
    lua_rawset(L_, -3);
    return 0;
  };
  detail::PushProtected(L_, set);
}

void Registry::AddAccessor(ClassInfo& cls, Accessor accessor, bool isStatic) {
  Accessor& kept = cls.accessors.emplace_back(std::move(accessor));
  const bool firstOfInstance = !isStatic && !cls.hasInstanceAccessors;
  auto publish = [&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, isStatic ? cls.staticsSlot : cls.membersSlot);
    lua_pushstring(L_, kept.name.c_str());
    lua_pushlightuserdata(L_, &kept);
    lua_rawset(L_, -3);
    if (firstOfInstance) {
      cls.hasInstanceAccessors = true;
      UpdateInstanceIndex(cls);
    }
    return 0;
  };
  detail::PushProtected(L_, publish);
}

// A class without value members indexes its method table directly: a method lookup is then a
// plain table hit, with no C call.
void Registry::UpdateInstanceIndex(const ClassInfo& cls) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.metatableSlot);
  lua_pushstring(L_, "__index");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.membersSlot);
  if (cls.hasInstanceAccessors) lua_pushcclosure(L_, AccessorIndex, 1);
  lua_rawset(L_, -3);
  lua_pop(L_, 1);
}

bool Registry::Taken(const char* name) const {
  if (index_.empty()) return false;
  lua_pushstring(L_, name);
  const bool taken = lua_rawget(L_, -2) != LUA_TNIL;
  lua_pop(L_, 1);
  return taken;
}

// Inserts value (on top) under key (below it) into the table at index, logging the insertion
// first: the table, the key, the value and what the key held. The log's slots exist already,
// so logging cannot fail, and a failed insertion leaves a log that undoes every earlier one.
void Registry::Insert(int table, int log) {
  table = lua_absindex(L_, table);
  lua_pushvalue(L_, table);
  lua_rawseti(L_, log, ++logged_);
  lua_pushvalue(L_, -2);
  lua_rawseti(L_, log, ++logged_);
  lua_pushvalue(L_, -1);
  lua_rawseti(L_, log, ++logged_);
  lua_pushvalue(L_, -2);
  lua_rawget(L_, table);
  lua_rawseti(L_, log, ++logged_);
  lua_rawset(L_, table);
}

void Registry::Publish(const ClassInfo& cls, int log) {
  const StackRestore restore(L_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  if (!Taken(cls.shortName.c_str())) {
    lua_pushstring(L_, cls.shortName.c_str());
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.classSlot);
    Insert(-3, log);
  }
  std::string_view rest = cls.name;
  for (std::size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
    const std::string_view space = rest.substr(0, dot);
    rest.remove_prefix(dot + 1);
    lua_pushlstring(L_, space.data(), space.size());
    const int found = lua_rawget(L_, -2);
    if (found != LUA_TTABLE && found != LUA_TNIL && !index_.empty()) return;
    if (found != LUA_TTABLE) {
      lua_pop(L_, 1);
      lua_newtable(L_);
      lua_pushlstring(L_, space.data(), space.size());
      lua_pushvalue(L_, -2);
      Insert(-4, log);
    }
    lua_remove(L_, -2);
  }
  if (rest.size() != cls.name.size()) {
    lua_pushstring(L_, cls.shortName.c_str());
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cls.classSlot);
    Insert(-3, log);
  }
}

// 1: the registry, 2: the log.
int Registry::PublishStep(lua_State* L) {
  auto& registry = *static_cast<Registry*>(lua_touserdata(L, 1));
  const bool done = detail::Protect(L, [&] {
    for (std::size_t i = registry.published_; i < registry.classes_.size(); ++i) {
      registry.Publish(registry.classes_[i], 2);
    }
  });
  return done ? 0 : detail::RaisePending(L);
}

// All or none: classes published only in part would hide the rest of a namespace, whose table
// has no lazy lookup of its own.
void Registry::PublishRest() {
  if (published_ == classes_.size()) return;
  int insertions = 0;
  for (std::size_t i = published_; i < classes_.size(); ++i) {
    const std::string& name = classes_[i].name;
    insertions += 2 + static_cast<int>(std::count(name.begin(), name.end(), '.'));
  }
  const StackRestore restore(L_);
  auto makeLog = [&] {
    lua_createtable(L_, 4 * insertions, 0);
    return 1;
  };
  detail::PushProtected(L_, makeLog);
  const int log = lua_gettop(L_);
  if (lua_checkstack(L_, 8) == 0) throw Error("stack overflow while publishing classes");
  logged_ = 0;
  lua_pushcfunction(L_, PublishStep);
  lua_pushlightuserdata(L_, this);
  lua_pushvalue(L_, log);
  const int status = lua_pcall(L_, 2, 0, 0);
  if (status != LUA_OK) {
    // Only reads and stores into keys that exist: nothing here allocates.
    for (int entry = 1; entry <= logged_; entry += 4) {
      lua_rawgeti(L_, log, entry);      // table
      lua_rawgeti(L_, log, entry + 1);  // key
      lua_pushvalue(L_, -1);
      lua_rawget(L_, -3);
      lua_rawgeti(L_, log, entry + 2);  // value
      if (lua_rawequal(L_, -1, -2) != 0) {
        lua_pop(L_, 2);
        lua_rawgeti(L_, log, entry + 3);  // what the key held
        lua_rawset(L_, -3);
        lua_pop(L_, 1);
      } else {
        lua_pop(L_, 4);
      }
    }
    detail::ThrowStepError(L_, status);
  }
  published_ = classes_.size();
}

namespace detail {

namespace {

// The class of the handle at index when it is an instance of cls or of a class derived from
// it; null otherwise.
const ClassInfo* InstanceClass(lua_State* L, int index, const ClassInfo& cls) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_getmetatable(L, index) == 0) return nullptr;
  const ClassInfo* actual = Data(L).registry->FindByMetatable(lua_topointer(L, -1));
  lua_pop(L, 1);
  for (const ClassInfo* step = actual; step != nullptr; step = step->base) {
    if (step == &cls) return actual;
  }
  return nullptr;
}

void* Upcast(const Box& box, const ClassInfo* actual, const ClassInfo& cls) {
  void* object = box.object;
  for (const ClassInfo* step = actual; step != &cls; step = step->base)
    object = step->toBase(object);
  return object;
}

}  // namespace

void* ResolveObject(lua_State* L, int index, const ClassInfo& cls, Presence presence) {
  const int type = lua_type(L, index);
  if (type == LUA_TNIL || type == LUA_TNONE) {
    if (presence == Presence::Optional) return nullptr;
    throw ArgumentError{index, Expected(L, index, cls.shortName.c_str())};
  }
  const ClassInfo* actual = InstanceClass(L, index, cls);
  if (actual == nullptr) throw ArgumentError{index, Expected(L, index, cls.shortName.c_str())};
  const auto* box = static_cast<const Box*>(lua_touserdata(L, index));
  if (!box->Alive()) {
    if (presence == Presence::Optional) return nullptr;
    throw DestroyedObject{actual};
  }
  return Upcast(*box, actual, cls);
}

void* FindObject(lua_State* L, int index, const ClassInfo& cls) noexcept {
  const ClassInfo* actual = InstanceClass(L, index, cls);
  if (actual == nullptr) return nullptr;
  const auto* box = static_cast<const Box*>(lua_touserdata(L, index));
  return box->Alive() ? Upcast(*box, actual, cls) : nullptr;
}

std::shared_ptr<void> ResolveShared(lua_State* L, int index, const ClassInfo& cls) {
  const int type = lua_type(L, index);
  if (type == LUA_TNIL || type == LUA_TNONE) return {};
  const ClassInfo* actual = InstanceClass(L, index, cls);
  if (actual == nullptr) throw ArgumentError{index, Expected(L, index, cls.shortName.c_str())};
  const auto* box = static_cast<const Box*>(lua_touserdata(L, index));
  if (!box->Alive()) return {};
  if (!box->shared) {
    throw ArgumentError{index, "shared " + cls.shortName + " expected, got a " + actual->shortName +
                                   " without shared ownership"};
  }
  return {box->shared, Upcast(*box, actual, cls)};
}

Box* NewBox(lua_State* L, const ClassInfo& cls, std::size_t size) {
  void* memory = lua_newuserdatauv(L, size < sizeof(Box) ? sizeof(Box) : size, 0);
  Box* box = new (memory) Box{};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableSlot);
  lua_setmetatable(L, -2);
  return box;
}

void Remember(lua_State* L, void* object) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, Data(L).registry->objectsSlot());
  lua_pushvalue(L, -2);
  lua_rawsetp(L, -2, object);
  lua_pop(L, 1);
}

bool PushKnownHandle(lua_State* L, const ClassInfo& cls, void* object) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, Data(L).registry->objectsSlot());
  if (lua_rawgetp(L, -1, object) == LUA_TUSERDATA) {
    const auto* known = static_cast<const Box*>(lua_touserdata(L, -1));
    if (known->Alive() && known->object == object && lua_getmetatable(L, -1) != 0) {
      const bool sameClass = lua_topointer(L, -1) == cls.metatable;
      lua_pop(L, 1);
      if (sameClass) {
        lua_remove(L, -2);
        return true;
      }
    }
  }
  lua_pop(L, 2);
  return false;
}

void PushHandle(lua_State* L, const ClassInfo& cls, void* object, engine::Object* engineObject,
                bool isEngineObject) {
  if (PushKnownHandle(L, cls, object)) return;
  Box* box = NewBox(L, cls, sizeof(Box));
  Remember(L, object);
  box->object = object;
  box->engineObject = engine::WeakRef<engine::Object>(engineObject);
  box->isEngineObject = isEngineObject;
}

// A box may be remembered for an address that now holds another object: only a live or shared
// one (whose object cannot have been freed) is reused.
Box* PushKnownShared(lua_State* L, const ClassInfo& cls, void* object) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, Data(L).registry->objectsSlot());
  if (lua_rawgetp(L, -1, object) == LUA_TUSERDATA) {
    auto* known = static_cast<Box*>(lua_touserdata(L, -1));
    if (known->object == object && known->destroy == nullptr && (known->shared || known->Alive()) &&
        lua_getmetatable(L, -1) != 0) {
      const bool sameClass = lua_topointer(L, -1) == cls.metatable;
      lua_pop(L, 1);
      if (sameClass) {
        lua_remove(L, -2);
        return known;
      }
    }
  }
  lua_pop(L, 2);
  return nullptr;
}

Box& PushShared(lua_State* L, const ClassInfo& cls, void* object, engine::Object* engineObject,
                bool isEngineObject) {
  if (Box* known = PushKnownShared(L, cls, object)) return *known;
  Box* box = NewBox(L, cls, sizeof(Box));
  Remember(L, object);
  box->object = object;
  box->engineObject = engine::WeakRef<engine::Object>(engineObject);
  box->isEngineObject = isEngineObject;
  return *box;
}

}  // namespace detail
}  // namespace lua
