/*
 * Reads the current device profile on each call and keeps nothing, so a caller holding an earlier
 * size must ask again.
 */
#include "render/screen_size.hpp"

#include <algorithm>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/render_texture.hpp"

namespace effects {

std::pair<int, int> ScreenSize() {
  const auto& device = engine::Device::Current();
  return {std::clamp(device.screenWidth, 1, engine::RenderTexture::kMaxSide),
          std::clamp(device.screenHeight, 1, engine::RenderTexture::kMaxSide)};
}

}  // namespace effects
