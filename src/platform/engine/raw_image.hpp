#pragma once

#include <memory>

#include "platform/engine/graphic.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

// A whole texture (or the part of it uvRect names, in 0-to-1 texture coordinates) stretched
// over the rect and tinted by the colour; without a texture, the colour alone.
class RawImage : public MaskableGraphic {
 public:
  const std::shared_ptr<Texture2D>& texture() const noexcept { return texture_; }
  void set_texture(std::shared_ptr<Texture2D> value);
  const Rect& uvRect() const noexcept { return uvRect_; }
  void set_uvRect(Rect value);

  std::shared_ptr<const Texture2D> mainTexture() const override { return texture_; }

 protected:
  void OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry) override;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect uvRect_{0.0F, 0.0F, 1.0F, 1.0F};
};

}  // namespace engine
