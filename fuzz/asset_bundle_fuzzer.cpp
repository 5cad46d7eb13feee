// Content bundles: downloaded zip files. Any bytes are opened and every entry read (as text, as
// bytes and as a texture), or refused with a BundleError, without crashing or allocating beyond
// the bundle's limits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/bundle_error.hpp"

namespace {

// libzip reads archives from files, so each input is written to one file of this process.
const std::filesystem::path& BundleFile() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("fuzz_asset_bundle_" + std::to_string(getpid()) + ".bundle");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(BundleFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    const auto bundle = assets::AssetBundle::LoadFromFile(BundleFile());
    for (const auto& address : bundle->GetAllAssetNames()) {
      try {
        static_cast<void>(bundle->LoadText(address));
        static_cast<void>(bundle->LoadBytes(address));
        static_cast<void>(bundle->LoadTexture(address));
      } catch (const assets::BundleError&) {
      }
    }
    static_cast<void>(bundle->Contains("Assets/LuaScripts/global/Global.lua.txt"));
    bundle->Unload(true);
  } catch (const assets::BundleError&) {
  }
  return 0;
}
