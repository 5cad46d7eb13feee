#pragma once

#include <functional>
#include <memory>

namespace assets {

// The handle of one load through the content system. Releasing it tells the system that this
// holder no longer needs the asset. Copies share one state: a release through any of them
// invalidates all.
class LoadHandle {
 public:
  LoadHandle() = default;
  explicit LoadHandle(std::function<void()> release);

  // Made by a load and not yet released.
  bool IsValid() const noexcept;
  // Runs the release once; later calls, and calls on an empty handle, do nothing.
  void Release();

 private:
  std::shared_ptr<std::function<void()>> release_;
};

}  // namespace assets
