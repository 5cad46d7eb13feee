/*
 * Lets scripts ask for an interface layout to be rebuilt, through two static methods that hand the
 * given rect transform on to the engine's LayoutRebuilder.
 */
#include "platform/engine/layout_rebuilder.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterLayoutRebuilder(Registry& registry) {
  using engine::LayoutRebuilder;
  // No base class and no constructor are bound, so scripts get only the two static calls.
  ClassBinding<LayoutRebuilder>(registry, "LayoutRebuilder")
      .StaticMethod(
          "ForceRebuildLayoutImmediate",
          [](engine::RectTransform& root) { LayoutRebuilder::ForceRebuildLayoutImmediate(root); })
      .StaticMethod("MarkLayoutForRebuild", [](engine::RectTransform& rect) {
        LayoutRebuilder::MarkLayoutForRebuild(rect);
      });
}

}  // namespace lua
