#include "platform/lua/reference.hpp"

#include <lua.hpp>

#include <utility>

static_assert(LUA_NOREF == -2, "Reference::kNoSlot mirrors LUA_NOREF");

#include "platform/lua/error.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua {

Reference::Reference(const Reference& other) : anchor_(other.anchor_) {
  lua_State* L = other.state();
  if (L == nullptr || other.slot_ < 0) {
    slot_ = other.slot_;
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, other.slot_);
  slot_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

Reference& Reference::operator=(const Reference& other) {
  if (this != &other) *this = Reference(other);
  return *this;
}

Reference::Reference(Reference&& other) noexcept
    : anchor_(std::move(other.anchor_)), slot_(std::exchange(other.slot_, LUA_NOREF)) {}

Reference& Reference::operator=(Reference&& other) noexcept {
  if (this != &other) {
    Release();
    anchor_ = std::move(other.anchor_);
    slot_ = std::exchange(other.slot_, LUA_NOREF);
  }
  return *this;
}

Reference::~Reference() { Release(); }

void Reference::Release() noexcept {
  if (lua_State* L = state(); L != nullptr && slot_ >= 0) luaL_unref(L, LUA_REGISTRYINDEX, slot_);
  slot_ = LUA_NOREF;
  anchor_.reset();
}

void Reference::Push(lua_State* L) const {
  if (anchor_ == nullptr || slot_ == LUA_NOREF) {
    lua_pushnil(L);
    return;
  }
  if (anchor_->state == nullptr) throw Error("the Lua runtime of this reference has been disposed");
  if (detail::Data(L).anchor != anchor_) throw Error("a reference was used in another Lua runtime");
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot_);
}

Reference Reference::FromStack(lua_State* L, int index) {
  Reference r;
  lua_pushvalue(L, index);
  r.slot_ = luaL_ref(L, LUA_REGISTRYINDEX);
  r.anchor_ = detail::Data(L).anchor;
  return r;
}

}  // namespace lua
