#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render_texture.hpp"

namespace engine {

// Temporary render textures by descriptor. A released texture waits for the next request of the
// same descriptor; one left unused for kIdleFrames frames is freed, so the pool holds no more
// than recent frames used. A texture still taken when a frame ends is reported in the log: the
// pass that took it forgot its clean-up.
class RenderTexturePool {
 public:
  static constexpr int kIdleFrames = 60;

  // Throws RenderTextureError (logged) for a refused size.
  std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor,
                                              std::string name = {});
  // A texture that is not one of this pool's taken ones is ignored.
  void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

  // Logs each texture still taken (once per texture), then ages the free ones.
  void EndFrame(int frameCount);

  std::size_t takenCount() const noexcept { return taken_.size(); }
  std::size_t freeCount() const noexcept { return free_.size(); }

 private:
  struct Free {
    std::shared_ptr<RenderTexture> texture;
    int releasedFrame = 0;
  };
  struct Taken {
    std::shared_ptr<RenderTexture> texture;
    bool reported = false;
  };
  std::vector<Taken> taken_;
  std::vector<Free> free_;
  int frame_ = 0;
};

}  // namespace engine
