#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/canvas_draw_list.hpp"
#include "platform/engine/material.hpp"

namespace engine {

// The interface's shared cache of stencil variants of materials: one copy per base material and
// stencil setting, counted by its users, gone when the last one removes it. The copy carries the
// setting as the properties "_Stencil", "_StencilComp", "_StencilOp", "_StencilReadMask",
// "_StencilWriteMask" and "_ColorMask" (15: all channels), as interface shaders read them.
class StencilMaterial {
 public:
  // Null for a null base.
  static std::shared_ptr<const Material> Add(const std::shared_ptr<const Material>& baseMat,
                                             int stencilId, StencilOp operation,
                                             StencilCompare compareFunction, int colorWriteMask,
                                             int readMask, int writeMask);
  // Null and materials the cache does not hold are ignored.
  static void Remove(const std::shared_ptr<const Material>& customMat);
  static int entryCount() noexcept;
  static void ClearAll();
};

}  // namespace engine
