#include "platform/assets/load_handle.hpp"

#include <algorithm>
#include <utility>

namespace assets {

float DownloadStatus::Percent() const noexcept {
  if (TotalBytes <= 0) return IsDone ? 1.0F : 0.0F;
  const double fraction = static_cast<double>(DownloadedBytes) / static_cast<double>(TotalBytes);
  return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

LoadHandle::LoadHandle(std::function<void()> release)
    : state_(std::make_shared<detail::OperationState>()) {
  state_->onRelease = std::move(release);
}

bool LoadHandle::IsValid() const noexcept { return state_ != nullptr && !state_->released; }

bool LoadHandle::isDone() const noexcept { return state_ != nullptr && state_->operation.isDone(); }

OperationStatus LoadHandle::Status() const noexcept {
  return state_ != nullptr ? state_->status : OperationStatus::None;
}

std::string LoadHandle::OperationException() const {
  return state_ != nullptr && state_->status == OperationStatus::Failed ? state_->error
                                                                        : std::string();
}

float LoadHandle::PercentComplete() const noexcept {
  if (state_ == nullptr) return 0.0F;
  if (state_->operation.isDone()) return 1.0F;
  return state_->download.TotalBytes > 0 ? state_->download.Percent() : 0.0F;
}

DownloadStatus LoadHandle::GetDownloadStatus() const {
  return state_ != nullptr ? state_->download : DownloadStatus{};
}

engine::AsyncOperation LoadHandle::operation() const {
  if (state_ != nullptr) return state_->operation;
  engine::AsyncOperation done;
  done.Complete();
  return done;
}

void LoadHandle::Completed(std::function<void(const LoadHandle&)> callback) const {
  if (state_ == nullptr) return;
  // Held weakly: the state holds its operation's callbacks, so a strong hold here would keep an
  // operation that never completes alive for ever. Whatever completes it holds it meanwhile.
  state_->operation.OnCompleted(
      [weak = std::weak_ptr<detail::OperationState>(state_), callback = std::move(callback)] {
        if (auto state = weak.lock()) callback(LoadHandle(std::move(state)));
      });
}

void LoadHandle::Release() {
  if (!IsValid()) return;
  state_->released = true;
  auto release = std::exchange(state_->onRelease, {});
  if (release) release();
  // Every copy shares the state, so this is where the result stops being held for all of them.
  state_->result.reset();
}

}  // namespace assets
