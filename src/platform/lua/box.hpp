#pragma once

#include <lua.hpp>

#include <memory>

#include "platform/engine/object.hpp"
#include "platform/lua/class_info.hpp"

namespace lua::detail {

// The block of every userdata that stands for a host object. Four kinds:
// - script-owned: the object lives in the same userdata, right after the box, and __gc
//   destroys it (destroy is set);
// - shared: the handle holds a share of a std::shared_ptr's ownership (shared is set), which
//   __gc gives up; an engine object among them still reads as absent once destroyed;
// - engine object: held through a weak reference, so a destroyed object reads as absent;
// - borrowed: a plain pointer to an object whose owner keeps it alive longer than any script
//   can reach it (process-wide services, objects of the host that outlive the runtime).
struct Box {
  void* object = nullptr;  // as a pointer to the box's class, null until constructed
  engine::WeakRef<engine::Object> engineObject;
  bool isEngineObject = false;
  void (*destroy)(void*) = nullptr;
  // Points at object, with the control block of the std::shared_ptr it came from.
  std::shared_ptr<void> shared;

  bool Alive() const noexcept {
    return object != nullptr && (!isEngineObject || engineObject.Get() != nullptr);
  }
};

// Thrown when a member is used on a destroyed engine object.
struct DestroyedObject {
  const ClassInfo* cls;
};

enum class Presence { Required, Optional };

// The object at index as a pointer to cls's type (upcast from a derived class as needed).
// Optional accepts nil, none and destroyed objects as null. Throws ArgumentError for values of
// another type and DestroyedObject for a required destroyed object.
void* ResolveObject(lua_State* L, int index, const ClassInfo& cls, Presence presence);

// The same without errors: null for anything but a live instance of cls (or of a subclass).
void* FindObject(lua_State* L, int index, const ClassInfo& cls) noexcept;

// The common case of a self argument, inline: exactly cls, alive.
inline void* SelfObject(lua_State* L, int index, const ClassInfo& cls) {
  if (lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index) != 0) {
    const void* actual = lua_topointer(L, -1);
    lua_pop(L, 1);
    if (actual == cls.metatable) {
      auto* box = static_cast<Box*>(lua_touserdata(L, index));
      if (box->Alive()) return box->object;
    }
  }
  return ResolveObject(L, index, cls, Presence::Required);
}

// The object at index as a share of its owner, pointing to cls's type: empty for nil, none and
// destroyed objects. Throws ArgumentError for values of another type and for objects that no
// std::shared_ptr owns (borrowed, weakly held or script-owned ones).
std::shared_ptr<void> ResolveShared(lua_State* L, int index, const ClassInfo& cls);

// These two allocate in Lua, so they take plain pointers and make the weak reference and the
// share only once the allocations are done: a failed allocation then leaks nothing.

// Without allocating: push the handle already made for the object (and, for the shared one,
// return its box), or push nothing and give false (null). The common case of a handle result.
bool PushKnownHandle(lua_State* L, const ClassInfo& cls, void* object);
Box* PushKnownShared(lua_State* L, const ClassInfo& cls, void* object);

// Pushes the handle of an object a std::shared_ptr owns (object: the object as cls's type):
// the handle that already stands for it, or a new one. Returns its box; a box without a share
// must be given one by the caller, at once.
Box& PushShared(lua_State* L, const ClassInfo& cls, void* object, engine::Object* engineObject,
                bool isEngineObject);

// Pushes the handle of a host object not owned by the script, reusing the userdata already
// made for the same object and class while it lives, so handles compare equal in scripts.
void PushHandle(lua_State* L, const ClassInfo& cls, void* object, engine::Object* engineObject,
                bool isEngineObject);

// A new userdata of size bytes (a box first) with cls's metatable, on top of the stack; the
// caller builds the object behind the box and fills in object and destroy.
Box* NewBox(lua_State* L, const ClassInfo& cls, std::size_t size);

// Lets PushHandle find the userdata on top of the stack (left there) by its object's address.
void Remember(lua_State* L, void* object);

}  // namespace lua::detail
