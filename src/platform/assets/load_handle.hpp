#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/assets/operation_state.hpp"
#include "platform/engine/async_operation.hpp"

namespace assets {

// The handle of one operation of the content system: a load, an instantiation, a catalog check
// or update, a download. Copies share one state, so a release through any copy invalidates them
// all. An operation completes on a frame after the one that started it (never inside the call
// that starts it), on the main thread. A default-made handle is invalid and never completes.
class LoadHandle {
 public:
  LoadHandle() = default;
  // A handle whose release runs `release` (for holders that track something of their own in a
  // handle list); it never completes.
  explicit LoadHandle(std::function<void()> release);

  // Made by the content system and not yet released.
  bool IsValid() const noexcept;
  bool isDone() const noexcept;
  OperationStatus Status() const noexcept;
  // Why the operation failed; "" unless Status() is Failed.
  std::string OperationException() const;
  // From 0 to 1; a download reports its bytes, other operations 0 until done.
  float PercentComplete() const noexcept;
  // The figures of a download of bundles; other operations report a done status with no bytes
  // once they complete.
  DownloadStatus GetDownloadStatus() const;
  // For `co_await handle.operation()` in routines; an invalid handle gives an operation that is
  // already done.
  engine::AsyncOperation operation() const;
  // Runs `callback` once the operation completes (at once when it already has). Nothing runs
  // for an invalid handle. Waiting does not keep the operation alive: one that never completes
  // is freed with its last handle, and its callback never runs.
  void Completed(std::function<void(const LoadHandle&)> callback) const;
  // Gives back what the operation holds: the asset reference of a load (the asset is unloaded
  // when no handle holds it any more), the instance of an instantiation (destroyed), the result
  // of the others; no copy of the handle holds the result any more. Later calls, and calls on an
  // invalid handle, do nothing.
  void Release();

  friend bool operator==(const LoadHandle& a, const LoadHandle& b) noexcept {
    return a.state_ == b.state_;
  }

  // For the content system, which makes the states.
  explicit LoadHandle(std::shared_ptr<detail::OperationState> state) : state_(std::move(state)) {}
  const std::shared_ptr<detail::OperationState>& state() const noexcept { return state_; }

 private:
  std::shared_ptr<detail::OperationState> state_;
};

// A handle whose operation has a result of type T.
template <class T>
class Handle : public LoadHandle {
 public:
  Handle() = default;
  explicit Handle(std::shared_ptr<detail::OperationState> state) : LoadHandle(std::move(state)) {}

  // Completed with the handle typed as this one.
  void Completed(std::function<void(const Handle&)> callback) const {
    LoadHandle::Completed([callback = std::move(callback)](const LoadHandle& done) {
      callback(Handle(done.state()));
    });
  }

  // The result once the operation succeeded; a default T before, on failure and after release.
  T Result() const {
    const auto& shared = state();
    if (shared == nullptr || shared->released || shared->status != OperationStatus::Succeeded) {
      return T{};
    }
    const T* value = std::any_cast<T>(&shared->result);
    return value != nullptr ? *value : T{};
  }
};

}  // namespace assets
