#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace assets {

// What it takes to fetch and check one bundle: the cache keeps it as
// `<cache>/<bundleName>/<hash>/__data`, the download is `size` bytes whose SHA-256 is `sha256`.
struct BundleRequest {
  std::string bundleName;  // stable across versions ("luascripts_assets_all")
  std::string hash;        // 32 lowercase hex digits naming this version
  std::uint64_t size = 0;
  std::string sha256;  // 64 lowercase hex digits
};

class ResourceLocation;
using ResourceLocationPtr = std::shared_ptr<const ResourceLocation>;

// One thing a catalog can hand out: a bundle (with request data) or an asset inside bundles.
// For a bundle the primary key is its file name (`<bundleName>_<hash>.bundle`) and the internal
// id where the file lives: an http(s) URL for a remote bundle, "{PackagedContent}/Android/<file>"
// for a packaged one. For an asset both are its address, and its dependencies are the bundles
// that must be loaded first. Immutable once a catalog is read, so it is shared freely.
class ResourceLocation {
 public:
  std::string primaryKey;
  std::string internalId;
  std::string providerId;
  std::vector<ResourceLocationPtr> dependencies;
  std::vector<std::string> keys;
  std::optional<BundleRequest> data;

  // A bundle to fetch over the network: its internal id starts with "http" and it has request
  // data.
  bool IsRemoteBundle() const;
};

// Provider ids written into catalogs.
inline constexpr const char* kBundleProvider = "assets.BundleProvider";
inline constexpr const char* kAssetProvider = "assets.AssetProvider";
// The internal-id prefix of packaged bundles, replaced by the packaged-content folder.
inline constexpr const char* kPackagedContentToken = "{PackagedContent}";

}  // namespace assets
