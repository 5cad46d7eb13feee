#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/assets/resource_location.hpp"

namespace assets {

// The content system's cache of downloaded bundles. A cached bundle is the file
// `<root>/<bundle name>/<hash>/__data`; it only ever appears there by one rename of a file whose
// SHA-256 was checked, so however the program ends, a file of that name is whole. Downloads in
// progress live beside it as `<root>/<bundle name>/<hash>/download.part`, a name no search for
// "__data" can take for a cached bundle.
//
// Files are not flushed to disk before the rename (that would cost a disk flush per bundle,
// several times the download itself on a busy disk); after a power loss the file system may
// leave a renamed file shorter than it was, so the content system asks Holds, which also checks
// the size the catalog gives, and downloads such a bundle again.
class DownloadCache {
 public:
  static constexpr std::string_view kDataFileName = "__data";
  static constexpr std::string_view kPartialFileName = "download.part";

  // `<persistent data folder of the device>/ContentCache`.
  static std::filesystem::path Root();

  explicit DownloadCache(std::filesystem::path root = Root());

  const std::filesystem::path& root() const noexcept { return root_; }

  // A bundle name or a hash is used as one folder name: non-empty, at most 200 characters of
  // letters, digits, '_', '-' and '.', and not "." or "..".
  static bool IsSafeName(std::string_view name);
  // 32 hexadecimal digits, the text form of a 128-bit hash.
  static bool IsValidHash(std::string_view hash);

  // The bundle is in the cache at that hash with the size the request gives.
  bool Holds(const BundleRequest& request) const;
  // The bundle is in the cache at that hash; false for names that are not safe.
  bool IsCached(std::string_view bundleName, std::string_view hash) const;
  // Some version of the bundle is in the cache (a partial download does not count).
  bool HoldsAnyVersion(std::string_view bundleName) const;
  // Where the bundle is or would be cached, and where its download is kept meanwhile. Throw
  // std::invalid_argument for names that are not safe.
  std::filesystem::path DataPath(std::string_view bundleName, std::string_view hash) const;
  std::filesystem::path PartialPath(std::string_view bundleName, std::string_view hash) const;

  // Moves a downloaded file whose checksum was checked into the cache, in one rename. Throws
  // std::runtime_error (the file stays where it was) when that fails.
  void Enter(const std::filesystem::path& verified, std::string_view bundleName,
             std::string_view hash) const;

  // Removes every cached bundle and every partial download; the root folder stays. Returns how
  // many bundle names went.
  std::size_t Clear() const;
  // Removes every cached version of one bundle name, keeping the partial files of its downloads
  // (a download right after resumes from its own); false when there was no cached version or
  // the name is not safe.
  bool ClearBundle(std::string_view bundleName) const;

 private:
  std::filesystem::path root_;
};

}  // namespace assets
