#pragma once

#include <functional>
#include <memory>

namespace engine {

// A piece of work that some other part finishes later (a scene load, a download, an asset load).
// Copies share one state. Routines can `co_await` it: they resume in the first routine pass
// after it is done. Main thread only.
class AsyncOperation {
 public:
  AsyncOperation();

  bool isDone() const noexcept;
  // From 0 to 1; 1 once done.
  float progress() const noexcept;

  void SetProgress(float value);
  // Marks it done and runs the completion callbacks once, in the order they were added.
  // Completing it again does nothing.
  void Complete();
  // Runs the callback when the operation completes, or at once when it already has.
  void OnCompleted(std::function<void()> callback);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine
