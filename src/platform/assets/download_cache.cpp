#include "platform/assets/download_cache.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/device_profile.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameLength = 200;

void CheckNames(std::string_view bundleName, std::string_view hash) {
  if (!DownloadCache::IsSafeName(bundleName)) {
    throw std::invalid_argument("unsafe bundle name \"" + std::string(bundleName) + "\"");
  }
  if (!DownloadCache::IsSafeName(hash)) {
    throw std::invalid_argument("unsafe bundle hash \"" + std::string(hash) + "\"");
  }
}

// Flushes a file's data to disk, so that the rename that follows cannot survive a power loss
// that the data itself did not. The rename itself need not be durable: losing it only loses
// the cached copy, which is then downloaded again.
bool SyncData(const fs::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fdatasync(descriptor) == 0;
  ::close(descriptor);
  return synced;
}

}  // namespace

fs::path DownloadCache::Root() {
  return fs::path(engine::Device::Current().persistentDataPath) / "ContentCache";
}

DownloadCache::DownloadCache(fs::path root) : root_(std::move(root)) {}

bool DownloadCache::IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

bool DownloadCache::IsValidHash(std::string_view hash) {
  return hash.size() == 32 && std::all_of(hash.begin(), hash.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

bool DownloadCache::IsCached(std::string_view bundleName, std::string_view hash) const {
  if (!IsSafeName(bundleName) || !IsSafeName(hash)) return false;
  std::error_code error;
  return fs::is_regular_file(DataPath(bundleName, hash), error);
}

fs::path DownloadCache::DataPath(std::string_view bundleName, std::string_view hash) const {
  CheckNames(bundleName, hash);
  return root_ / bundleName / hash / kDataFileName;
}

fs::path DownloadCache::PartialPath(std::string_view bundleName, std::string_view hash) const {
  CheckNames(bundleName, hash);
  return root_ / bundleName / hash / kPartialFileName;
}

void DownloadCache::Enter(const fs::path& verified, std::string_view bundleName,
                          std::string_view hash) const {
  const fs::path target = DataPath(bundleName, hash);
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) {
    throw std::runtime_error("cannot create cache folder " + target.parent_path().string() + ": " +
                             error.message());
  }
  if (!SyncData(verified)) {
    throw std::runtime_error("cannot flush " + verified.string() + " to disk");
  }
  fs::rename(verified, target, error);
  if (error) {
    throw std::runtime_error("cannot move " + verified.string() +
                             " into the cache: " + error.message());
  }
}

std::size_t DownloadCache::Clear() const {
  std::error_code error;
  if (!fs::is_directory(root_, error)) return 0;
  std::size_t removed = 0;
  for (const auto& entry : fs::directory_iterator(root_, error)) {
    fs::remove_all(entry.path(), error);
    ++removed;
  }
  return removed;
}

bool DownloadCache::ClearBundle(std::string_view bundleName) const {
  if (!IsSafeName(bundleName)) return false;
  std::error_code error;
  return fs::remove_all(root_ / bundleName, error) > 0;
}

}  // namespace assets
