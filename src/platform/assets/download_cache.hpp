#pragma once

#include <filesystem>

namespace assets {

// The content system's cache of downloaded bundles, `<root>/<bundle name>/<hash>/__data`,
// under the device's persistent data folder.
class DownloadCache {
 public:
  static std::filesystem::path Root();
  // Removes every cached bundle; the root folder stays. Returns how many entries went.
  static std::size_t ClearAll();
};

}  // namespace assets
