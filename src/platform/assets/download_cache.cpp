#include "platform/assets/download_cache.hpp"

#include "platform/engine/device_profile.hpp"

namespace assets {

std::filesystem::path DownloadCache::Root() {
  return std::filesystem::path(engine::Device::Current().persistentDataPath) / "ContentCache";
}

std::size_t DownloadCache::ClearAll() {
  const auto root = Root();
  std::error_code missing;
  if (!std::filesystem::is_directory(root, missing)) return 0;
  std::size_t removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    std::filesystem::remove_all(entry.path());
    ++removed;
  }
  return removed;
}

}  // namespace assets
