#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct lua_State;

namespace lua {

namespace detail {
struct RuntimeData;

// Shared by a runtime and every reference into it. The state is cleared when the runtime is
// disposed, which turns every later release into a no-op and every later use into an Error.
struct StateAnchor {
  lua_State* state = nullptr;
  // Host calls into Lua under way. A runtime disposed while one runs (a script asking for its
  // own disposal) is closed when the outermost one returns. Written by the owning thread only;
  // atomic because the watchdog reads it (with callSerial) to tell a call that runs too long
  // from a run of short ones.
  std::atomic<int> running{0};
  // The serial of the latest outermost host call.
  std::atomic<std::uint64_t> callSerial{0};
  bool closePending = false;
  // Host finalisers under way (a script-owned host object being collected). One may run from a
  // collection step inside any allocation, also while no host call into Lua is under way.
  int finalising = 0;
  RuntimeData* data = nullptr;
};
}  // namespace detail

// A strong hold on one Lua value (a slot in the runtime's registry), released by the destructor.
// Copying takes a second slot; moving hands the slot over. Main thread only, like the runtime.
class Reference {
 public:
  Reference() = default;
  Reference(const Reference& other);
  Reference& operator=(const Reference& other);
  Reference(Reference&& other) noexcept;
  Reference& operator=(Reference&& other) noexcept;
  ~Reference();

  // True while it holds a value and its runtime is alive.
  bool IsValid() const noexcept { return state() != nullptr && slot_ != kNoSlot; }
  explicit operator bool() const noexcept { return IsValid(); }
  void Release() noexcept;

  // For code that talks to the Lua C API. Push throws Error when the runtime is gone or when L
  // belongs to another runtime; an empty reference pushes nil.
  void Push(lua_State* L) const;
  // Holds the value at index (of any type) in the runtime that owns L.
  static Reference FromStack(lua_State* L, int index);
  // The state of the owning runtime, null once it is disposed.
  lua_State* state() const noexcept { return anchor_ != nullptr ? anchor_->state : nullptr; }
  // The registry slot, for code that talks to the Lua C API.
  int slot() const noexcept { return slot_; }
  detail::StateAnchor* anchor() const noexcept { return anchor_.get(); }

 private:
  static constexpr int kNoSlot = -2;  // LUA_NOREF

  std::shared_ptr<detail::StateAnchor> anchor_;
  int slot_ = kNoSlot;
};

}  // namespace lua
