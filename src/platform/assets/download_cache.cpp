/*
 * Keeps downloaded bundles on disk, with a folder per bundle name and a folder per hash inside it,
 * and finds, adds and removes them there. Beyond the root path it holds no state, so queries ask
 * the file system anew. Names are checked before they become folders: for a bad one the queries
 * answer false, while the path builders, and Enter through them, throw.
 */
#include "platform/assets/download_cache.hpp"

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

}  // namespace

fs::path DownloadCache::Root() {
  return fs::path(engine::Device::Current().persistentDataPath) / "ContentCache";
}

DownloadCache::DownloadCache(fs::path root) : root_(std::move(root)) {}

bool DownloadCache::IsSafeName(std::string_view name) {
  // The dot names need their own test because the character rule below lets dots through, and as
  // folders they would lead to the same or the parent folder. "a.b-1" passes; "a/b" fails on the
  // slash.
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

bool DownloadCache::Holds(const BundleRequest& request) const {
  if (!IsSafeName(request.bundleName) || !IsSafeName(request.hash)) return false;
  std::error_code error;
  const auto size = fs::file_size(DataPath(request.bundleName, request.hash), error);
  // A missing file sets `error`, and the value returned with it is no size to compare.
  return !error && size == request.size;
}

bool DownloadCache::IsCached(std::string_view bundleName, std::string_view hash) const {
  if (!IsSafeName(bundleName) || !IsSafeName(hash)) return false;
  std::error_code error;
  return fs::is_regular_file(DataPath(bundleName, hash), error);
}

bool DownloadCache::HoldsAnyVersion(std::string_view bundleName) const {
  if (!IsSafeName(bundleName)) return false;
  std::error_code error;
  // A missing bundle folder only sets `error` and gives an empty iteration, so the answer is
  // false.
  for (const auto& version : fs::directory_iterator(root_ / bundleName, error)) {
    std::error_code ignored;
    if (fs::is_regular_file(version.path() / kDataFileName, ignored)) return true;
  }
  return false;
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
  // The rename replaces a file already cached at that hash. It cannot cross file systems, so
  // `verified` has to lie on the cache's own, as a path from PartialPath does.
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

// Works version by version and drops a folder only once it is empty. If version A holds just its
// data file and B just a partial one, A goes with its folder, B keeps the bundle folder in place,
// and the result is true; with B alone it is false.
bool DownloadCache::ClearBundle(std::string_view bundleName) const {
  if (!IsSafeName(bundleName)) return false;
  const fs::path folder = root_ / bundleName;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  bool removed = false;
  for (const auto& version : fs::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (!version.is_directory(ignored)) {
      // The removal stands left of the || so that it still runs when `removed` is already true.
      removed = fs::remove(version.path(), ignored) || removed;
      continue;
    }
    // The download that usually follows a clearing resumes from its partial file.
    for (const auto& entry : fs::directory_iterator(version.path(), ignored)) {
      if (entry.path().filename() == kPartialFileName) continue;
      removed = fs::remove_all(entry.path(), ignored) > 0 || removed;
    }
    fs::remove(version.path(), ignored);  // only once nothing is left in it
  }
  fs::remove(folder, error);
  return removed;
}

}  // namespace assets
