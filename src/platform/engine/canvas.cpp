/*
 * Works out a canvas's scale, whether it is a root and whether input reaches it, from the
 * components on its object and on the parents above. Nothing is cached, so each call sees the
 * current hierarchy.
 */
#include "platform/engine/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.hpp"

namespace engine {

float Canvas::ScaleFactorFor(Vector2Int screenSize) const {
  const auto* scaler = GetComponent<CanvasScaler>();
  if (scaler != nullptr && scaler->enabled()) return scaler->ScaleFactorFor(screenSize);
  return scaleFactor_;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* at = transform().parent(); at != nullptr; at = at->parent()) {
    const auto* above = at->gameObject().GetComponent<Canvas>();
    if (above != nullptr && above->enabled()) return false;
  }
  return true;
}

float CanvasScaler::ScaleFactorFor(Vector2Int screenSize) const {
  const float referenceWidth = referenceResolution.x;
  const float referenceHeight = referenceResolution.y;
  // The logarithms below need positive ratios; the negated comparisons also catch NaN.
  if (!(referenceWidth > 0.0F) || !(referenceHeight > 0.0F) || screenSize.x <= 0 ||
      screenSize.y <= 0) {
    return 1.0F;
  }
  const float match =
      std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0F, 1.0F) : 0.0F;
  const float logWidth = std::log2(static_cast<float>(screenSize.x) / referenceWidth);
  const float logHeight = std::log2(static_cast<float>(screenSize.y) / referenceHeight);
  // For reference 800x600, screen 1600x600 and match 0.5, the logarithms are 1 and 0, so the
  // factor is 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool CanvasGroup::GroupsAllowInteraction(const Component& element) {
  for (const Transform* at = &element.transform(); at != nullptr; at = at->parent()) {
    for (const CanvasGroup* group : at->gameObject().GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      // Checked before ignoreParentGroups, so a group that ignores its parents can still block its
      // own elements.
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool GraphicRaycaster::CanvasTakesPointer(const Canvas& canvas) {
  // Disabled raycasters are fetched too: having none takes the pointer, but having only disabled
  // ones refuses it.
  const auto raycasters = canvas.GetComponents<GraphicRaycaster>();
  return raycasters.empty() ||
         std::any_of(raycasters.begin(), raycasters.end(),
                     [](const GraphicRaycaster* raycaster) { return raycaster->enabled(); });
}

}  // namespace engine
