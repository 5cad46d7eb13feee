#pragma once

#include <memory>
#include <vector>

#include "platform/engine/material.hpp"
#include "platform/engine/texture.hpp"

namespace karvo::ui_extensions {

// A class-wide cache of material copies shared by reference count: one copy per base material,
// texture and id (an owner's instance id when its copy must stay its own, else 0).
class BetterMaterial {
 public:
  struct MaterialBase {
    std::shared_ptr<const engine::Material> baseMat;
    std::shared_ptr<const engine::Texture2D> texture;
    int id = 0;
    std::shared_ptr<engine::Material> customMat;
    int count = 0;
  };

  // A shared copy of baseMat whose "_MainTex" is `texture` when one is given; null for a null
  // base.
  static std::shared_ptr<engine::Material> Add(
      const std::shared_ptr<const engine::Material>& baseMat,
      const std::shared_ptr<const engine::Texture2D>& texture, int id);
  // Releases one reference; the copy goes with the last. Null and materials not in the cache
  // are ignored.
  static void Remove(const std::shared_ptr<const engine::Material>& customMat);
  static const std::vector<MaterialBase>& matBase() noexcept;
  static void ClearAll();
};

}  // namespace karvo::ui_extensions
