#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/bundle_error.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/texture.hpp"

struct zip;

namespace assets {

// A content bundle: a zip file whose entries are assets named by their full asset address
// ("Assets/LuaScripts/global/Global.lua.txt"). The file stays open while the bundle is loaded
// and entries are read on demand. Main thread only.
class AssetBundle : public engine::Object {
 public:
  // The largest entry read into memory; an entry claiming more is refused before anything is
  // allocated for it.
  static constexpr std::uint64_t kMaxEntrySize = 256ULL * 1024ULL * 1024ULL;

  // Opens the bundle at `path`; its name is the file name. Throws BundleError for a missing
  // file, a file that is not a zip archive or cannot be read, and an archive holding an entry
  // whose name is not a safe address.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);

  // An address is a relative path of '/'-separated segments, none empty, "." or "..", with no
  // backslash, colon (drive letters) or control character.
  static bool IsSafeAddress(std::string_view address);

  ~AssetBundle() override;

  bool Contains(std::string_view address) const;
  // The asset's contents; none when the bundle has no such asset or has been unloaded. Throws
  // BundleError when the entry is oversized or its data is corrupt.
  std::optional<std::string> LoadText(std::string_view address) const;
  std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view address) const;
  // Decodes an image asset into a texture that belongs to this bundle (see Unload); none when
  // the asset is absent or not a PNG or JPEG image.
  std::shared_ptr<engine::Texture2D> LoadTexture(std::string_view address);

  // Every asset address in the bundle, sorted; empty once unloaded.
  std::vector<std::string> GetAllAssetNames() const;

  // Closes the file; afterwards the bundle reads as destroyed and holds nothing. With
  // `unloadAllLoadedObjects` every object loaded from it is released as well, even where
  // others still hold it; without, those objects live on with their holders.
  void Unload(bool unloadAllLoadedObjects);

 private:
  AssetBundle(zip* archive, std::map<std::string, std::uint64_t, std::less<>> entries);
  std::optional<std::uint64_t> Find(std::string_view address) const;
  template <class Buffer>
  std::optional<Buffer> Read(std::string_view address) const;

  zip* archive_;
  std::map<std::string, std::uint64_t, std::less<>> entries_;  // address -> archive index
  std::vector<std::shared_ptr<engine::Texture2D>> loaded_;
};

}  // namespace assets
