#pragma once

#include <lua.hpp>

#include "platform/lua/reference.hpp"

// What every host-to-script call needs, apart from the rest of the runtime's data, so that the
// inlined call path can reach it from the headers.
namespace lua::detail {

// Closes a runtime whose disposal waited for the host calls under way to return.
void FinishDispose(StateAnchor& anchor) noexcept;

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

// Marks a host call into Lua (outermost object of the call, so that it ends last): a
// disposal asked for meanwhile happens when the outermost call ends. The outermost call gets
// a new serial for the watchdog. Plain loads and stores (one thread writes), no clock: this is
// on the host's hottest path.
class RunningScope {
 public:
  explicit RunningScope(StateAnchor& anchor) noexcept
      : anchor_(anchor), outer_(anchor.running.load(std::memory_order_relaxed)) {
    anchor_.running.store(outer_ + 1, std::memory_order_relaxed);
    if (outer_ == 0) {
      anchor_.callSerial.store(anchor_.callSerial.load(std::memory_order_relaxed) + 1,
                               std::memory_order_relaxed);
    }
  }
  // Calls nest strictly on the one thread that makes them, so leaving restores the count
  // found on entry.
  ~RunningScope() {
    anchor_.running.store(outer_, std::memory_order_relaxed);
    if (outer_ == 0 && anchor_.closePending) FinishDispose(anchor_);
  }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

  // Whether this call can use the resident message handler. Certain without asking the stack
  // when it is the outermost call and no finaliser runs: nothing of Lua's is active on the main
  // thread then, so index 1 is the handler. Otherwise (inside a C function a script called, a
  // coroutine or a finaliser) the stack is asked.
  bool HandlerInReach(lua_State* L) const noexcept {
    return (outer_ == 0 && anchor_.finalising == 0) || HandlerResident(L);
  }

 private:
  StateAnchor& anchor_;
  int outer_;  // host calls under way when this one began
};

}  // namespace lua::detail
