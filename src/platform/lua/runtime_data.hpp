#pragma once

#include <lua.hpp>

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "platform/lua/memory_limit.hpp"
#include "platform/lua/reference.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/runtime_options.hpp"
#include "platform/lua/watchdog.hpp"

namespace lua {
class Error;
class Registry;
class Value;
}  // namespace lua

namespace lua::detail {

// What a runtime keeps beside its lua_State. Its address sits in the state's extra space, so
// every C function (on any coroutine of the state) reaches it in O(1).
struct RuntimeData {
  explicit RuntimeData(RuntimeOptions given);

  RuntimeOptions options;
  MemoryLimit memory;  // the state's allocator
  CallWatch watch;
  std::string scratch;  // a library function's result, kept off its frame (see Protect)
  int openFiles = 0;    // files the scripts hold open
  lua_CFunction closeFile = nullptr;  // the io library's own closing of a file
  std::shared_ptr<StateAnchor> anchor = std::make_shared<StateAnchor>();
  std::unique_ptr<Registry> registry;
  std::deque<Runtime::Loader> loaders;  // stable addresses: the searchers point at them
  std::string pendingError;             // the text a trampoline raises once its C++ frames are gone
  std::string pendingWarning;           // a Lua warning still arriving in pieces
  lua_State* closing = nullptr;         // disposed while running: closed by the last call out
  bool orphaned = false;                // its Runtime is gone: freed with the state
};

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

inline RuntimeData& Data(lua_State* L) {
  return **static_cast<RuntimeData**>(lua_getextraspace(L));
}

// Calls the function below nargs arguments with a traceback handler; on error pops everything
// it pushed and throws Error(message, traceback). Leaves nresults values on success.
void ProtectedCall(lua_State* L, int nargs, int nresults);

// Values between the stack and the host. ToValue keeps the integer subtype.
void PushValue(lua_State* L, const Value& value);
Value ToValue(lua_State* L, int index);

// The message handler every protected call uses: the message and the traceback of the error.
int MessageHandler(lua_State* L);
// Splits the handler's text on top of the stack into an Error (leaves the stack as it is).
Error ErrorFromHandler(lua_State* L);

}  // namespace lua::detail
