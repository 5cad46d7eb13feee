#include "platform/lua/watchdog.hpp"

#include <lua.hpp>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/lua/error.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua::detail {
namespace {

// Ignored by default, so a stray one does no harm; the Go runtime preempts with it for the
// same reason.
constexpr int kStopSignal = SIGURG;
constexpr auto kTick = std::chrono::milliseconds(20);

// Lives in static storage for the whole process: the signal handlers read it without locks.
struct Slot {
  std::atomic<RuntimeData*> data{nullptr};
  std::atomic<pthread_t> owner{};
  std::atomic<bool> interrupt{false};
};
constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;

void ArmThreads(CallWatch& watch) noexcept {
  lua_sethook(watch.mainThread, StopHook, LUA_MASKCOUNT, 1);
  lua_State* running = watch.runningThread.load(std::memory_order_relaxed);
  if (running != nullptr && running != watch.mainThread) {
    lua_sethook(running, StopHook, LUA_MASKCOUNT, 1);
  }
}

// Touches only the runtimes of the thread it runs on, so none of them can be closing or
// switching coroutines underneath it. Another thread's runtime may be freed at any moment, so
// the slot's own owner decides before anything of the runtime is read: a slot whose data was
// published after this thread's owner was written can only hold this thread's runtime.
extern "C" void OnStopSignal(int /*signal*/) {
  const int savedErrno = errno;
  const pthread_t self = pthread_self();
  for (Slot& slot : slots) {
    RuntimeData* data = slot.data.load(std::memory_order_acquire);
    if (data == nullptr || pthread_equal(slot.owner.load(), self) == 0) continue;
    CallWatch& watch = data->watch;
    const bool interrupt = slot.interrupt.exchange(false);
    const std::uint64_t serial = CallUnderWay(*data);
    if (serial == 0) continue;
    if (interrupt) {
      watch.stopReason.store(static_cast<int>(StopReason::Interrupted));
      watch.stopSerial.store(serial, std::memory_order_release);
    }
    if (watch.stopSerial.load(std::memory_order_acquire) == serial) ArmThreads(watch);
  }
  errno = savedErrno;
}

// One thread for every runtime of the process. Made once and never destroyed: runtimes held in
// statics are disposed during the process's own shutdown, after any ordinary static is gone.
class Watchdog {
 public:
  static Watchdog& Instance() {
    static Watchdog* const instance = new Watchdog;
    return *instance;
  }

  void Add(RuntimeData& data) {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (slots[i].data.load(std::memory_order_relaxed) != nullptr) continue;
      data.watch.slot = static_cast<int>(i);
      slots[i].interrupt.store(false);
      slots[i].owner.store(data.watch.owner);
      slots[i].data.store(&data, std::memory_order_release);
      return;
    }
    throw Error("too many Lua runtimes at once (at most " + std::to_string(kSlots) + ")");
  }

  void Remove(RuntimeData& data) noexcept {
    const std::lock_guard lock(mutex_);
    if (data.watch.slot < 0) return;
    slots[static_cast<std::size_t>(data.watch.slot)].data.store(nullptr, std::memory_order_release);
    data.watch.slot = -1;
  }

 private:
  Watchdog() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kStopSignal, &action, nullptr);
    // The thread takes none of the process's signals: SIGINT and SIGTERM belong to the host.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread([this] { Run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  [[noreturn]] void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait_for(lock, kTick);
      const auto now = std::chrono::steady_clock::now();
      for (Slot& slot : slots) {
        RuntimeData* data = slot.data.load(std::memory_order_relaxed);
        if (data != nullptr && Expired(*data, now)) pthread_kill(data->watch.owner, kStopSignal);
      }
    }
  }

  // True when the runtime's call under way is to stop (again: the signal handler arms whichever
  // thread runs now).
  static bool Expired(RuntimeData& data, std::chrono::steady_clock::time_point now) {
    CallWatch& watch = data.watch;
    const std::uint64_t serial = CallUnderWay(data);
    if (serial == 0) {
      watch.seenSerial = 0;
      return false;
    }
    if (serial != watch.seenSerial) {
      watch.seenSerial = serial;
      watch.seenSince = now;
    }
    if (watch.stopSerial.load(std::memory_order_acquire) == serial) return true;
    if (!(watch.timeoutSeconds > 0)) return false;  // also nan: no limit rather than no time
    if (std::chrono::duration<double>(now - watch.seenSince).count() < watch.timeoutSeconds) {
      return false;
    }
    Stop(watch, serial, watch.timeoutSeconds);
    StopNestedCalls(data);
    return true;
  }

  static void Stop(CallWatch& watch, std::uint64_t serial, double limitSeconds) {
    watch.stopLimitSeconds.store(limitSeconds);
    watch.stopReason.store(static_cast<int>(StopReason::TimedOut));
    watch.stopSerial.store(serial, std::memory_order_release);
  }

  // A call of another runtime on the same thread that began since this one did runs inside it
  // (a host function of this runtime called into the other): it ends with this call's limit, so
  // the limit holds for the host however many runtimes one call passes through.
  static void StopNestedCalls(const RuntimeData& expired) {
    const CallWatch& outer = expired.watch;
    for (Slot& slot : slots) {
      RuntimeData* data = slot.data.load(std::memory_order_relaxed);
      if (data == nullptr || data == &expired) continue;
      CallWatch& watch = data->watch;
      if (pthread_equal(watch.owner, outer.owner) == 0) continue;
      const std::uint64_t serial = CallUnderWay(*data);
      if (serial == 0 || watch.stopSerial.load(std::memory_order_acquire) == serial) continue;
      if (serial == watch.seenSerial && watch.seenSince < outer.seenSince) continue;
      Stop(watch, serial, outer.timeoutSeconds);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace

std::uint64_t CallUnderWay(const RuntimeData& data) noexcept {
  const StateAnchor& anchor = *data.anchor;
  if (anchor.running.load(std::memory_order_relaxed) == 0) return 0;
  return anchor.callSerial.load(std::memory_order_relaxed);
}

void StartWatching(RuntimeData& data) { Watchdog::Instance().Add(data); }

void StopWatching(RuntimeData& data) noexcept {
  if (data.watch.slot >= 0) Watchdog::Instance().Remove(data);
}

void InterruptCalls() noexcept {
  for (Slot& slot : slots) {
    if (slot.data.load(std::memory_order_relaxed) == nullptr) continue;
    slot.interrupt.store(true);
    pthread_kill(slot.owner.load(), kStopSignal);
  }
}

}  // namespace lua::detail
