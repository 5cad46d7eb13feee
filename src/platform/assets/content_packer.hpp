#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/bundle_writer.hpp"

namespace assets {

// Name prefixes of the host's own two bundles.
inline constexpr std::string_view kScriptBundlePrefix = "luascripts_assets_all_";
inline constexpr std::string_view kDataBundlePrefix = "datas_assets_all_";
// Platform folder of packaged content.
inline constexpr std::string_view kPlatformFolder = "Android";
// The id of the catalog the packer writes.
inline constexpr std::string_view kMainCatalogId = "pilewise";

struct PackOptions {
  // Empty: a packaged build. Otherwise the http(s) address the remote build will be served
  // from; its catalog points every bundle there (except the layout's "local" ones).
  std::string remoteBase;
};

// Turns a content source folder, which mirrors asset addresses, into bundles and their catalog
// as the bundle layout says (see BundleLayout; by default the script bundle of
// Assets/LuaScripts/, the data bundle of Assets/Datas/, which may be missing and is then empty,
// and one bundle per other folder under Assets/). Each asset is named by its path relative to
// the source folder with '/' separators.
//
// A packaged build (what ships in the application) writes `OUT/Android/*.bundle` and
// `OUT/catalog.json`. A remote build (what is uploaded to the remote base) writes the bundles
// into OUT itself, `OUT/catalog.json` and `OUT/catalog.hash` (the catalog's SHA-256 in hex);
// "local" bundles still go to `OUT/Android/`.
class ContentPacker {
 public:
  static constexpr const char* kCatalogFile = "catalog.json";
  static constexpr const char* kCatalogHashFile = "catalog.hash";

  // Writes every bundle and the catalog, and returns the bundles, script bundle first, data
  // bundle second. Throws BundleError when `source` or its Assets/LuaScripts folder is missing,
  // the layout is wrong, the remote base is not a plain http(s) address, or the output cannot
  // be written.
  // Every file Pack would put into a bundle, by address. Throws BundleError for a layout that
  // does not read or a folder that cannot be listed.
  static std::vector<BundleEntry> Files(const std::filesystem::path& source);

  static std::vector<WrittenBundle> Pack(const std::filesystem::path& source,
                                         const std::filesystem::path& out,
                                         const PackOptions& options = {});
};

}  // namespace assets
