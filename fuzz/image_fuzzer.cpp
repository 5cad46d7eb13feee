// Encoded images: scripts hand downloaded bytes to XLuaManager.LoadImage, and bundles carry
// artwork. Any bytes are decoded or refused, within the texture size limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/engine/texture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Texture2D texture(2, 2);
  static_cast<void>(texture.LoadImage(std::span<const std::uint8_t>(data, size)));
  return 0;
}
