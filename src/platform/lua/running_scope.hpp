#pragma once

#include <lua.hpp>

#include "platform/lua/reference.hpp"

// What every host-to-script call needs, apart from the rest of the runtime's data, so that the
// inlined call path can reach it from the headers.
namespace lua::detail {

// Closes a runtime whose disposal waited for the host calls under way to return.
void FinishDispose(StateAnchor& anchor) noexcept;

// Marks a host call into Lua (outermost object of the call, so that it ends last): a
// disposal asked for meanwhile happens when the outermost call ends. The outermost call gets
// a new serial for the watchdog. Plain loads and stores (one thread writes), no clock: this is
// on the host's hottest path.
class RunningScope {
 public:
  explicit RunningScope(StateAnchor& anchor) noexcept : anchor_(anchor) {
    const int running = anchor_.running.load(std::memory_order_relaxed);
    anchor_.running.store(running + 1, std::memory_order_relaxed);
    if (running == 0) {
      anchor_.callSerial.store(anchor_.callSerial.load(std::memory_order_relaxed) + 1,
                               std::memory_order_relaxed);
    }
  }
  ~RunningScope() {
    const int running = anchor_.running.load(std::memory_order_relaxed) - 1;
    anchor_.running.store(running, std::memory_order_relaxed);
    if (running == 0 && anchor_.closePending) FinishDispose(anchor_);
  }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  StateAnchor& anchor_;
};

// The message handler every protected call uses: the message and the traceback of the error.
int MessageHandler(lua_State* L);

// Where the message handler stays, at the bottom of the main thread's stack, so that a call
// from the host does not push one each time.
inline constexpr int kResidentHandler = 1;
// Whether the handler is at its place as L sees it: not inside a C function a script called
// (index 1 is then that function's first argument), nor on another thread. Calls from there
// push the handler themselves.
inline bool HandlerResident(lua_State* L) noexcept {
  return lua_tocfunction(L, kResidentHandler) == MessageHandler;
}

}  // namespace lua::detail
