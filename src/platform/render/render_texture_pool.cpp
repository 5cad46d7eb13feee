/*
 * Lends out render textures and takes them back for reuse, moving each between a taken and a free
 * list. EndFrame supplies the frame number that stamps releases and decides which idle textures
 * go. It has to be called every frame, drawn or not, for that ageing to work.
 */
#include "platform/render/render_texture_pool.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "platform/engine/log.hpp"

namespace engine {
namespace {

std::string_view FormatName(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32:
      return "ARGB32";
    case RenderTextureFormat::ARGBFloat:
      return "ARGBFloat";
    case RenderTextureFormat::Depth:
      return "Depth";
  }
  return "?";
}

}  // namespace

std::shared_ptr<RenderTexture> RenderTexturePool::GetTemporary(
    const RenderTextureDescriptor& descriptor, std::string name) {
  const auto reusable = std::find_if(free_.begin(), free_.end(), [&](const Free& entry) {
    return entry.texture->descriptor() == descriptor;
  });
  std::shared_ptr<RenderTexture> texture;
  if (reusable != free_.end()) {
    // Moved out before its entry is erased. The old pixels are not cleared here, so the taker must
    // not count on an empty texture.
    texture = std::move(reusable->texture);
    free_.erase(reusable);
    texture->set_name(std::move(name));
  } else {
    texture = RenderTexture::Create(descriptor, std::move(name));
  }
  taken_.push_back({texture, false});
  return texture;
}

void RenderTexturePool::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  const auto found = std::find_if(taken_.begin(), taken_.end(),
                                  [&](const Taken& entry) { return entry.texture == texture; });
  if (found == taken_.end()) return;
  // The stamp is the number of the last frame ended, not of the one under way.
  free_.push_back({found->texture, frame_});
  taken_.erase(found);
}

void RenderTexturePool::EndFrame(int frameCount) {
  frame_ = frameCount;
  for (auto& [texture, reported] : taken_) {
    if (std::exchange(reported, true)) continue;
    Log::Warning(fmt::format(
        "RenderTexture.ReleaseTemporary: temporary render texture \"{}\" ({} x {} {}) is still "
        "taken at the end of frame {}",
        texture->name(), texture->width(), texture->height(),
        FormatName(texture->descriptor().colorFormat), frameCount));
  }
  // A texture stamped 100 survives EndFrame(160) and is dropped at EndFrame(161).
  std::erase_if(free_,
                [&](const Free& entry) { return frameCount - entry.releasedFrame > kIdleFrames; });
}

}  // namespace engine
