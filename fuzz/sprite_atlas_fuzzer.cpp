// Sprite atlas descriptions from content bundles: any bytes give an atlas or an AssetError.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/assets/asset_reader.hpp"
#include "platform/engine/texture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto texture = std::make_shared<engine::Texture2D>(64, 32);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    static_cast<void>(assets::AssetReader::AtlasTextureOf(text));
  } catch (const assets::AssetError&) {
  }
  try {
    static_cast<void>(assets::AssetReader::ReadAtlas(text, texture, "Atlas"));
  } catch (const assets::AssetError&) {
  }
  return 0;
}
