#include "platform/engine/async_operation.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

struct AsyncOperation::State {
  bool done = false;
  float progress = 0;
  std::vector<std::function<void()>> callbacks;
};

AsyncOperation::AsyncOperation() : state_(std::make_shared<State>()) {}

bool AsyncOperation::isDone() const noexcept { return state_->done; }

float AsyncOperation::progress() const noexcept { return state_->progress; }

void AsyncOperation::SetProgress(float value) {
  if (!state_->done) state_->progress = std::clamp(value, 0.0F, 1.0F);
}

void AsyncOperation::Complete() {
  if (state_->done) return;
  state_->done = true;
  state_->progress = 1;
  // A callback may add callbacks or drop the last copy of this operation; keep the state alive
  // and run from a list of our own.
  const auto keep = state_;
  const auto callbacks = std::exchange(keep->callbacks, {});
  for (const auto& callback : callbacks) callback();
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
  if (state_->done) {
    callback();
    return;
  }
  state_->callbacks.push_back(std::move(callback));
}

}  // namespace engine
