#include "platform/assets/load_handle.hpp"

#include <utility>

namespace assets {

LoadHandle::LoadHandle(std::function<void()> release)
    : release_(std::make_shared<std::function<void()>>(std::move(release))) {}

bool LoadHandle::IsValid() const noexcept { return release_ && *release_; }

void LoadHandle::Release() {
  if (!IsValid()) return;
  auto release = std::exchange(*release_, {});
  release();
}

}  // namespace assets
