/*
 * Keeps Lua values reachable from C++ by storing each in a registry slot that one Reference owns
 * and frees. FromStack and copying take new slots through ProtectedRef, while the shared anchor
 * tells Release and Push whether the runtime still exists.
 */
#include "platform/lua/reference.hpp"

#include <lua.hpp>

#include <string>
#include <utility>

static_assert(LUA_NOREF == -2, "Reference::kNoSlot mirrors LUA_NOREF");

#include "platform/lua/error.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua {
namespace {

int RefStep(lua_State* L) {
  lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
  return 1;
}

// luaL_ref for the value on top (popped): a protected call, since growing the registry may fail
// to allocate, and that Lua error must not unwind the C++ frames of the caller (a bound call's
// arguments, a copy under way). Throws Error when it fails.
int ProtectedRef(lua_State* L) {
  // The value is popped on failure too, so the stack ends the same whether this returns or throws.
  if (lua_checkstack(L, 1) == 0) {
    lua_pop(L, 1);
    throw Error("stack overflow (holding a Lua value)");
  }
  lua_pushcfunction(L, RefStep);
  lua_insert(L, -2);
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
    // Copied before the pop, after which Lua may collect the string.
    std::string message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object";
    lua_pop(L, 1);
    throw Error(std::move(message));
  }
  const auto slot = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return slot;
}

}  // namespace

Reference::Reference(const Reference& other) : anchor_(other.anchor_) {
  lua_State* L = other.state();
  // A held nil has slot -1 (LUA_REFNIL), an empty reference -2: neither owns a registry entry, so
  // copying the number is enough.
  if (L == nullptr || other.slot_ < 0) {
    slot_ = other.slot_;
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, other.slot_);
  slot_ = ProtectedRef(L);
}

Reference& Reference::operator=(const Reference& other) {
  // The copy is made first, so a throw leaves this reference unchanged.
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
  // A slot number means something only in the registry it came from.
  if (detail::Data(L).anchor != anchor_) throw Error("a reference was used in another Lua runtime");
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot_);
}

Reference Reference::FromStack(lua_State* L, int index) {
  Reference r;
  lua_pushvalue(L, index);
  // Until this succeeds r is empty, so a throw leaves nothing to release.
  r.slot_ = ProtectedRef(L);
  r.anchor_ = detail::Data(L).anchor;
  return r;
}

}  // namespace lua
