/*
 * Implements the suspend and resume protocol between coroutines and the scheduler. An awaiter that
 * waits for time, a frame or a condition notes in the routine's task which coroutine to resume and
 * when, and control then returns to the scheduler. Awaiting a child routine instead transfers
 * straight into the child, whose end transfers back to its parent. Only the end of the root
 * coroutine marks the task finished.
 */
#include "platform/engine/routine.hpp"

#include "platform/engine/routine_scheduler.hpp"

namespace engine {
namespace detail {

RoutineTask::~RoutineTask() {
  if (root) root.destroy();
}

void Suspend(RoutineTask& task, std::coroutine_handle<> leaf, RoutinePhase phase, double seconds,
             std::function<bool()> ready) {
  const RoutineClock& clock = task.scheduler->clock();
  task.leaf = leaf;
  task.phase = phase;
  // In frame 10 at time 2.0, Seconds{0.5} gives readyFrame 11 and wakeTime 2.5, while EndOfFrame
  // keeps frame 10 as long as that pass is still pending.
  const bool thisFrame = phase == RoutinePhase::EndOfFrame && clock.endOfFramePending;
  task.readyFrame = thisFrame ? clock.frameCount : clock.frameCount + 1;
  task.wakeTime = clock.time + seconds;
  task.ready = std::move(ready);
}

}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle handle) const noexcept {
  promise_type& promise = handle.promise();
  if (promise.continuation) return promise.continuation;
  // No parent waits, so this is the root. Its frame stays suspended here, which lets the scheduler
  // destroy it after resume() returns.
  if (promise.task != nullptr) {
    promise.task->finished = true;
    promise.task->failure = promise.exception;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) const noexcept {
  promise_type& promise = child.promise();
  // The child borrows its parent's task, so a wait deep inside it suspends the whole routine and
  // becomes the leaf to resume.
  promise.task = parent.promise().task;
  promise.continuation = parent;
  return child;
}

void Routine::ChildAwaiter::await_resume() const {
  if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool RoutineHandle::isRunning() const noexcept {
  // A task that has already been freed counts as ended.
  const auto task = task_.lock();
  return task != nullptr && !task->finished && !task->stopped;
}

void NextFrame::await_suspend(Routine::Handle handle) const {
  detail::Suspend(*handle.promise().task, handle, detail::RoutinePhase::Normal, 0, {});
}

void Seconds::await_suspend(Routine::Handle handle) const {
  detail::Suspend(*handle.promise().task, handle, detail::RoutinePhase::Normal, seconds, {});
}

void EndOfFrame::await_suspend(Routine::Handle handle) const {
  detail::Suspend(*handle.promise().task, handle, detail::RoutinePhase::EndOfFrame, 0, {});
}

void Until::await_suspend(Routine::Handle handle) const {
  detail::Suspend(*handle.promise().task, handle, detail::RoutinePhase::Normal, 0, predicate);
}

void OperationAwaiter::await_suspend(Routine::Handle handle) const {
  detail::Suspend(*handle.promise().task, handle, detail::RoutinePhase::Normal, 0,
                  [operation = operation] { return operation.isDone(); });
}

void RoutineHandleAwaiter::await_suspend(Routine::Handle handle) const {
  detail::Suspend(*handle.promise().task, handle, detail::RoutinePhase::Normal, 0,
                  [routine = routine] { return !routine.isRunning(); });
}

}  // namespace engine
