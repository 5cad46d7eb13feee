#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>

struct lua_State;
struct lua_Debug;

namespace lua::detail {

struct RuntimeData;

enum class StopReason : int { TimedOut = 1, Interrupted = 2 };

// How one runtime's calls are watched. A call is stopped by a count hook that raises an error
// on every instruction until the host call it belongs to has returned, so a script that catches
// the error cannot go on; the hook is set by a signal handler on the runtime's own thread (as
// lua.c does for SIGINT), never from another thread while Lua runs.
struct CallWatch {
  lua_State* mainThread = nullptr;
  // The coroutine running now (the main thread when none); kept by the coroutine library.
  std::atomic<lua_State*> runningThread{nullptr};
  pthread_t owner{};
  double timeoutSeconds = 0;
  // The host call (its serial) that is to stop, and why.
  std::atomic<std::uint64_t> stopSerial{0};
  std::atomic<int> stopReason{0};
  // The limit that stopped it: its own, or that of a call of another runtime it runs inside.
  std::atomic<double> stopLimitSeconds{0};
  // The watchdog thread's own bookkeeping, under its lock.
  std::uint64_t seenSerial = 0;
  std::chrono::steady_clock::time_point seenSince;
  int slot = -1;
};

// The serial of the outermost host call under way, 0 when none.
std::uint64_t CallUnderWay(const RuntimeData& data) noexcept;

// Watches the runtime's calls until StopWatching. Throws Error when too many runtimes live.
void StartWatching(RuntimeData& data);
void StopWatching(RuntimeData& data) noexcept;
// Stops every call into Lua under way at this moment, in every runtime. Async-signal-safe.
void InterruptCalls() noexcept;

// The hook that stops a call (set by the watchdog's signal handler).
void StopHook(lua_State* L, lua_Debug* frame);
// Wraps coroutine.resume and coroutine.wrap so that the watch knows which thread runs, and
// xpcall so that a script's message handler cannot outlast a stop.
void WatchScriptCalls(lua_State* L);

}  // namespace lua::detail
