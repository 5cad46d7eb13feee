#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "platform/assets/resource_location.hpp"

namespace assets {

// The first-open check of cached bundles. A cached file lies in the writable data folder, where
// anything on the device may have changed it since it entered the cache, name and size kept; so
// a run checks each file against its catalog's SHA-256 the first time it opens it, and remembers
// the file (by path, size and modification time) so that opening it again costs nothing.
class CachedBundleCheck {
 public:
  // Throws BundleError naming the bundle when the file cannot be read or does not have the
  // request's SHA-256; a changed copy is removed, so that it is downloaded again.
  void Check(const std::filesystem::path& file, const BundleRequest& request);

 private:
  using FileIdentity = std::tuple<std::string, std::uintmax_t, std::int64_t>;
  static FileIdentity IdentityOf(const std::filesystem::path& file);

  std::set<FileIdentity> checked_;
};

}  // namespace assets
