#pragma once

#include <lua.hpp>

#include "platform/engine/object.hpp"
#include "platform/lua/class_info.hpp"

namespace lua::detail {

// The block of every userdata that stands for a host object. Three kinds:
// - script-owned: the object lives in the same userdata, right after the box, and __gc
//   destroys it (destroy is set);
// - engine object: held through a weak reference, so a destroyed object reads as absent;
// - borrowed: a plain pointer to an object whose owner keeps it alive longer than any script
//   can reach it (process-wide services, objects of the host that outlive the runtime).
struct Box {
  void* object = nullptr;  // as a pointer to the box's class, null until constructed
  engine::WeakRef<engine::Object> engineObject;
  bool isEngineObject = false;
  void (*destroy)(void*) = nullptr;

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

// Pushes the handle of a host object not owned by the script, reusing the userdata already
// made for the same object and class while it lives, so handles compare equal in scripts.
void PushHandle(lua_State* L, const ClassInfo& cls, void* object,
                const engine::WeakRef<engine::Object>& engineObject, bool isEngineObject);

// A new userdata of size bytes (a box first) with cls's metatable, on top of the stack; the
// caller builds the object behind the box and fills in object and destroy.
Box* NewBox(lua_State* L, const ClassInfo& cls, std::size_t size);

// Lets PushHandle find the userdata on top of the stack (left there) by its object's address.
void Remember(lua_State* L, void* object);

}  // namespace lua::detail
