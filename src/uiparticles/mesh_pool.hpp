#pragma once

#include <memory>
#include <vector>

#include "platform/engine/mesh.hpp"

namespace karvo::ui_extensions {

// Meshes for baking, reused frame after frame: Rent gives the most recently returned one (its
// memory already grown), or a new one.
class MeshPool {
 public:
  static engine::Mesh* Rent();
  // Clears it and keeps it for the next Rent; null and meshes already returned are ignored.
  static void Return(engine::Mesh* mesh);
  static std::size_t freeCount() noexcept;

 private:
  struct Store {
    std::vector<std::unique_ptr<engine::Mesh>> all;
    std::vector<engine::Mesh*> free;
  };
  static Store& store();
};

}  // namespace karvo::ui_extensions
