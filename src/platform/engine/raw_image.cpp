/*
 * Turns a texture, a part of it and a colour into one quad, while the setters mark what has to be
 * rebuilt after a change.
 */
#include "platform/engine/raw_image.hpp"

namespace engine {

void RawImage::set_texture(std::shared_ptr<Texture2D> value) {
  texture_ = std::move(value);
  SetAllDirty();
}

void RawImage::set_uvRect(Rect value) {
  uvRect_ = value;
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry) {
  mesh.Clear();
  // A texture that is set but no longer alive leaves the mesh empty.
  if (texture_ != nullptr && !texture_->IsAlive()) return;
  const Rect& r = geometry.rect;
  AddQuad(mesh, {r.x, r.y}, {r.x + r.width, r.y + r.height}, {uvRect_.x, uvRect_.y},
          {uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height}, ToColor32(color()));
}

}  // namespace engine
