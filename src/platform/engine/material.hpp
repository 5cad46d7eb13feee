#pragma once

#include <memory>
#include <string>

#include "platform/engine/object.hpp"

namespace engine {

// A render material named after what it draws with; shared by everything that uses it.
class Material : public Object {
 public:
  static std::shared_ptr<Material> Create(std::string name) {
    auto material = std::shared_ptr<Material>(new Material());
    material->set_name(std::move(name));
    return material;
  }

 private:
  Material() = default;
};

}  // namespace engine
