#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/assets/bundle_writer.hpp"

namespace assets {

// Name prefixes of the host's own two bundles.
inline constexpr std::string_view kScriptBundlePrefix = "luascripts_assets_all_";
inline constexpr std::string_view kDataBundlePrefix = "datas_assets_all_";
// Platform folder of packaged content.
inline constexpr std::string_view kPlatformFolder = "Android";

// Turns a content source folder, which mirrors asset addresses, into the script bundle (every
// file under Assets/LuaScripts/) and the data bundle (every file under Assets/Datas/, which may
// be missing: the data bundle is then empty). Each asset is named by its path relative to the
// source folder with '/' separators.
class ContentPacker {
 public:
  // Writes both bundles into `out`/Android and returns them, script bundle first. Throws
  // BundleError when `source` or its Assets/LuaScripts folder is missing or the output cannot
  // be written.
  static std::vector<WrittenBundle> Pack(const std::filesystem::path& source,
                                         const std::filesystem::path& out);
};

}  // namespace assets
