/*
 * Awake looks up the image and the renderer and gives the image a private material, which
 * LateUpdate then feeds from the renderer's property block. Without an image, material_ stays
 * null, and that is what keeps LateUpdate idle.
 */
#include "widgets/image_anim.hpp"

#include "platform/engine/game_object.hpp"
#include "platform/engine/material.hpp"

void ImageAnim::Awake() {
  image_ = GetComponent<engine::Image>();
  renderer_ = GetComponent<engine::MeshRenderer>();
  engine::Image* image = image_.Get();
  if (image == nullptr) return;
  // The animated values are this image's alone: a material shared with other images stays as
  // it is.
  const auto& shared = image->material();
  material_ =
      shared != nullptr ? engine::Material::Create(*shared) : engine::Material::Create("ImageAnim");
  image->set_material(material_);
}

void ImageAnim::LateUpdate() {
  const engine::MeshRenderer* renderer = renderer_.Get();
  // While the renderer has no property block, the material simply keeps the values copied last.
  if (material_ == nullptr || renderer == nullptr || !renderer->HasPropertyBlock()) return;
  renderer->GetPropertyBlock(block_);
  for (const Data& entry : Property) {
    if (!entry.enable) continue;
    // The type picks the getter and the setter together, so a value is read and written as the
    // same kind.
    if (entry.type == "Color") {
      material_->SetColor(entry.name, block_.GetColor(entry.name));
    } else if (entry.type == "Float" || entry.type == "Range") {
      material_->SetFloat(entry.name, block_.GetFloat(entry.name));
    } else if (entry.type == "Vector") {
      material_->SetVector(entry.name, block_.GetVector(entry.name));
    }
  }
}
