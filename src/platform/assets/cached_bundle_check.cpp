/*
 * Hashes a cached bundle the first time its path, size and modification time are seen together;
 * later calls with the same three return at once. Check looks the identity up in checked_ and
 * computes the SHA-256 only on a miss. A match adds the identity, while a mismatch removes the
 * file and throws.
 */
#include "platform/assets/cached_bundle_check.hpp"

#include <stdexcept>
#include <system_error>

#include "platform/assets/bundle_error.hpp"
#include "platform/assets/content_hash.hpp"

namespace assets {

CachedBundleCheck::FileIdentity CachedBundleCheck::IdentityOf(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) throw BundleError("the cached bundle " + file.string() + " cannot be read");
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) throw BundleError("the cached bundle " + file.string() + " cannot be read");
  return {file.lexically_normal().string(), size,
          static_cast<std::int64_t>(written.time_since_epoch().count())};
}

void CachedBundleCheck::Check(const std::filesystem::path& file, const BundleRequest& request) {
  // Taken before hashing, so a file whose size or time changes meanwhile misses the set next time
  // and is hashed again.
  FileIdentity identity = IdentityOf(file);
  if (checked_.contains(identity)) return;
  std::string sha256;
  try {
    sha256 = Sha256HexOfFile(file);
  } catch (const std::runtime_error& error) {
    throw BundleError("the cached bundle " + request.bundleName +
                      " cannot be checked: " + error.what());
  }
  if (sha256 != request.sha256) {
    // A failed removal is ignored because the throw below refuses the bundle either way.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw BundleError("the cached bundle " + request.bundleName + " (" + request.hash +
                      ") was changed on disk: its SHA-256 is " + sha256 + ", its catalog's " +
                      request.sha256 + "; the copy is removed and downloaded again");
  }
  checked_.insert(std::move(identity));
}

}  // namespace assets
