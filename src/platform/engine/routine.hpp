#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/async_operation.hpp"

namespace engine {

class Behaviour;
class RoutineScheduler;

namespace detail {

enum class RoutinePhase { Normal, EndOfFrame };

// One started routine: the root coroutine frame (owned) and what its innermost coroutine is
// waiting for.
struct RoutineTask {
  RoutineTask() = default;
  RoutineTask(const RoutineTask&) = delete;
  RoutineTask& operator=(const RoutineTask&) = delete;
  ~RoutineTask();

  RoutineScheduler* scheduler = nullptr;
  Behaviour* owner = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // the coroutine to resume
  RoutinePhase phase = RoutinePhase::Normal;
  int readyFrame = 0;
  double wakeTime = 0;
  std::function<bool()> ready;  // further condition, checked in each due pass
  std::exception_ptr failure;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

// Records that `leaf` waits: resume in a pass of `phase`, not before the next frame (or, for
// the end-of-frame phase, this frame's when it is still to come), once `seconds` of engine time
// have passed and `ready` (if any) holds.
void Suspend(RoutineTask& task, std::coroutine_handle<> leaf, RoutinePhase phase, double seconds,
             std::function<bool()> ready);

}  // namespace detail

// The return type of a stepwise routine: `Routine Blink() { co_await NextFrame{}; ... }`.
// A routine does nothing until it is started with Behaviour::StartCoroutine or awaited by another
// routine. Awaiting one runs it inside the awaiting routine; a failure escaping it is rethrown
// at the `co_await`.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle handle) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the awaiting routine, if any
    std::exception_ptr exception;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };

  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) const noexcept;
    void await_resume() const;
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // False once moved from (a start moves the routine into the scheduler): an empty shell.
  explicit operator bool() const noexcept { return static_cast<bool>(handle_); }

  // The awaited routine's frame stays owned by this object, which lives in the awaiting frame.
  ChildAwaiter operator co_await() & noexcept { return {handle_}; }
  ChildAwaiter operator co_await() && noexcept { return {handle_}; }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) noexcept : handle_(handle) {}
  Handle handle_;
};

// A started routine, or nothing. It can be stopped through its behaviour and awaited by
// another routine (which resumes once this one has ended).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // True while the routine has neither finished nor been stopped.
  bool isRunning() const noexcept;

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : task_(std::move(task)) {}
  std::weak_ptr<detail::RoutineTask> task_;
};

// Each awaitable below may be awaited only inside a Routine.

// Resume in the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

// Resume in the first routine pass, from the next frame on, at which this many seconds of engine
// time (scaled) have passed.
struct Seconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

// Resume after LateUpdate and the render pass of the current frame (of the next frame when the
// current one's end is already past).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

// Go on at once when the predicate holds, else check it in each routine pass from the next frame
// on and resume in the first where it holds.
struct Until {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

struct OperationAwaiter {
  AsyncOperation operation;
  bool await_ready() const noexcept { return operation.isDone(); }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};
inline OperationAwaiter operator co_await(const AsyncOperation& operation) { return {operation}; }

struct RoutineHandleAwaiter {
  RoutineHandle routine;
  bool await_ready() const noexcept { return !routine.isRunning(); }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};
inline RoutineHandleAwaiter operator co_await(const RoutineHandle& routine) { return {routine}; }

}  // namespace engine
