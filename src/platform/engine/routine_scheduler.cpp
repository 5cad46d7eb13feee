/*
 * Runs routines from start to teardown: Start adopts the coroutine frame and runs it to its first
 * wait, ResumeDue resumes those whose frame, time and condition are met, and End detaches the
 * owner, reports a failure and destroys the frame. Ended tasks stay in the list until a pass
 * closes at depth zero, so indexes and references held further up the call stack stay valid. An
 * owner's routineCount_ has to match its live tasks, because StopOwnedBy stops searching when it
 * reaches zero.
 */
#include "platform/engine/routine_scheduler.hpp"

#include <algorithm>
#include <exception>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/guarded_call.hpp"

namespace engine {

// The engine has torn down every behaviour (and so stopped their routines) before this runs;
// what is left are routines without an owner, whose frames go with their tasks.
RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  if (!routine.handle_) return {};
  auto task = std::make_shared<detail::RoutineTask>();
  task->scheduler = this;
  task->owner = owner;
  routine.handle_.promise().task = task.get();
  // Moves ownership of the frame to the task; left in both places it would be destroyed twice.
  task->root = std::exchange(routine.handle_, {});
  task->leaf = task->root;
  if (owner != nullptr) ++owner->routineCount_;
  tasks_.push_back(task);
  // The raised depth keeps a pass nested inside this first run from erasing tasks.
  ++passDepth_;
  Run(*task);
  --passDepth_;
  return RoutineHandle(task);
}

void RoutineScheduler::Stop(const RoutineHandle& handle, const Behaviour* owner) {
  const auto task = handle.task_.lock();
  if (task == nullptr || task->scheduler != this || task->finished || task->stopped) return;
  if (owner != nullptr && task->owner != owner) return;
  task->stopped = true;
  // A coroutine that is executing cannot be destroyed, so Run ends it once it has suspended.
  if (!task->running) End(*task);
}

void RoutineScheduler::StopOwnedBy(Behaviour& owner) {
  if (owner.routineCount_ == 0) return;
  for (std::size_t i = 0; i < tasks_.size() && owner.routineCount_ > 0; ++i) {
    detail::RoutineTask& task = *tasks_[i];
    if (task.owner != &owner || task.finished || task.stopped) continue;
    task.stopped = true;
    if (task.running) {
      // Its frame goes once it suspends; the owner may be freed before that.
      --owner.routineCount_;
      task.owner = nullptr;
    } else {
      End(task);
    }
  }
}

void RoutineScheduler::ResumeDue(detail::RoutinePhase phase) {
  ++passDepth_;
  // Routines started during the pass are appended and looked at too; they are never due yet.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    detail::RoutineTask& task = *tasks_[i];
    if (IsDue(task, phase)) Run(task);
  }
  --passDepth_;
  Compact();
}

std::size_t RoutineScheduler::runningCount() const noexcept {
  return static_cast<std::size_t>(std::count_if(
      tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished && !t->stopped; }));
}

bool RoutineScheduler::IsDue(detail::RoutineTask& task, detail::RoutinePhase phase) {
  if (task.finished || task.stopped || task.running || task.phase != phase) return false;
  if (clock_.frameCount < task.readyFrame || clock_.time < task.wakeTime) return false;
  if (!task.ready) return true;
  try {
    return task.ready();
  } catch (...) {
    // A condition that throws ends the routine as failed; the exception is not delivered into the
    // coroutine.
    task.failure = std::current_exception();
    End(task);
    return false;
  }
}

void RoutineScheduler::Run(detail::RoutineTask& task) {
  task.running = true;
  // Cleared before resuming, because the coroutine may install a new condition at its next wait.
  task.ready = nullptr;
  task.leaf.resume();
  task.running = false;
  if (task.finished || task.stopped) End(task);
}

void RoutineScheduler::End(detail::RoutineTask& task) {
  if (task.owner != nullptr) {
    --task.owner->routineCount_;
    task.owner = nullptr;
  }
  task.finished = true;
  if (task.failure) {
    const auto failure = std::exchange(task.failure, nullptr);
    detail::GuardedCall([&] { std::rethrow_exception(failure); });
  }
  task.ready = nullptr;
  // The handle is emptied first, so nothing that runs during the destruction, nor ~RoutineTask
  // later, finds it and destroys the frame again.
  if (task.root) std::exchange(task.root, {}).destroy();
}

void RoutineScheduler::Compact() {
  if (passDepth_ > 0) return;
  // An empty root is the mark End leaves on a task it is done with.
  std::erase_if(tasks_, [](const auto& task) { return !task->root; });
}

}  // namespace engine
