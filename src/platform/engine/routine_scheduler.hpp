#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/routine.hpp"

namespace engine {

// What the scheduler needs to know of the frame loop; the engine keeps it current.
struct RoutineClock {
  int frameCount = 0;
  double time = 0;
  // A frame is under way and its end-of-frame pass is still to come.
  bool endOfFramePending = false;
};

// Owns every started routine and resumes the due ones in the routine passes of the frame.
// A routine's frame is destroyed (never resumed again) when it finishes, fails or is stopped; a
// routine that stops itself while running is destroyed as soon as it suspends.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const RoutineClock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first suspension.
  RoutineHandle Start(Behaviour* owner, Routine routine);
  // Stops the routine if `owner` owns it (any owner when null).
  void Stop(const RoutineHandle& handle, const Behaviour* owner);
  void StopOwnedBy(Behaviour& owner);
  // Resumes, in the order they were started, the routines due in this pass.
  void ResumeDue(detail::RoutinePhase phase);

  const RoutineClock& clock() const noexcept { return clock_; }
  std::size_t runningCount() const noexcept;

 private:
  void Run(detail::RoutineTask& task);
  void End(detail::RoutineTask& task);
  bool IsDue(detail::RoutineTask& task, detail::RoutinePhase phase);
  void Compact();

  const RoutineClock& clock_;
  std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;
  int passDepth_ = 0;
};

}  // namespace engine
