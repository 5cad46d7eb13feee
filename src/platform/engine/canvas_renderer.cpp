#include "platform/engine/canvas_renderer.hpp"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

// More than a graphic can use; a downloaded count must not size a list.
constexpr int kMostMaterials = 64;

}  // namespace

void CanvasRenderer::Clear() {
  mesh_.Clear();
  texture_.reset();
  material_.reset();
  extraMaterials_.clear();
  materialCount_ = 1;
}

void CanvasRenderer::set_materialCount(int count) {
  materialCount_ = std::clamp(count, 0, kMostMaterials);
  extraMaterials_.resize(static_cast<std::size_t>(std::max(0, materialCount_ - 1)));
  if (materialCount_ == 0) material_.reset();
}

void CanvasRenderer::SetMaterial(std::shared_ptr<const Material> material, int index) {
  if (index < 0 || index >= materialCount_) return;
  if (index == 0) {
    material_ = std::move(material);
  } else {
    extraMaterials_[static_cast<std::size_t>(index - 1)] = std::move(material);
  }
}

std::shared_ptr<const Material> CanvasRenderer::GetMaterial(int index) const {
  if (index < 0 || index >= materialCount_) return nullptr;
  return index == 0 ? material_ : extraMaterials_[static_cast<std::size_t>(index - 1)];
}

}  // namespace engine
