#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/material_property_block.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/object.hpp"

// Carries animated material values onto an interface image: an animation writes them into the
// property block of the mesh renderer beside the image, and after each frame's updates the
// enabled entries of Property are copied from there onto the image's own copy of its material.
class ImageAnim : public engine::Behaviour {
 public:
  struct Data {
    std::string name;
    // "Color", "Float" or "Range", "Vector"; any other type is skipped.
    std::string type;
    bool enable = false;
  };

  std::vector<Data> Property;

  void Awake() override;
  void LateUpdate() override;

 private:
  engine::WeakRef<engine::Image> image_;
  engine::WeakRef<engine::MeshRenderer> renderer_;
  std::shared_ptr<engine::Material> material_;
  engine::MaterialPropertyBlock block_;
};
