#pragma once

#include <memory>
#include <optional>

#include "platform/engine/component.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

// What one graphic hands the canvas: its mesh (in the graphic's own units), the texture and
// material it draws with, and what the canvas works out above it: the alpha inherited from
// canvas groups and the clip rectangle of rect masks, in screen pixels. A graphic adds one to
// its object the first time it is drawn when the object has none.
class CanvasRenderer : public Component {
 public:
  void SetMesh(Mesh mesh) { mesh_ = std::move(mesh); }
  const Mesh& mesh() const noexcept { return mesh_; }
  void SetTexture(std::shared_ptr<const Texture2D> texture) { texture_ = std::move(texture); }
  const std::shared_ptr<const Texture2D>& texture() const noexcept { return texture_; }
  void SetMaterial(std::shared_ptr<const Material> material) { material_ = std::move(material); }
  const std::shared_ptr<const Material>& material() const noexcept { return material_; }
  // Takes away mesh, texture and material: nothing draws until the next SetMesh.
  void Clear();

  float GetInheritedAlpha() const noexcept { return inheritedAlpha_; }
  void SetInheritedAlpha(float alpha) noexcept { inheritedAlpha_ = alpha; }

  void EnableRectClipping(const Rect& rect) noexcept { clip_ = rect; }
  void DisableRectClipping() noexcept { clip_.reset(); }
  const std::optional<Rect>& clipRect() const noexcept { return clip_; }

 private:
  Mesh mesh_;
  std::shared_ptr<const Texture2D> texture_;
  std::shared_ptr<const Material> material_;
  float inheritedAlpha_ = 1.0F;
  std::optional<Rect> clip_;
};

}  // namespace engine
