#include "platform/engine/interface_layout.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/canvas.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/rect_transform.hpp"

namespace engine {

Rect ScreenPlacement::Map(const Rect& rect) const noexcept {
  const Vector2 a = Map(Vector2{rect.x, rect.y});
  const Vector2 b = Map(Vector2{rect.x + rect.width, rect.y + rect.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

LaidOutRect LayOutRootCanvas(Vector2Int screenSize, float scaleFactor) {
  const float scale = std::isfinite(scaleFactor) && scaleFactor > 0.0F ? scaleFactor : 1.0F;
  const float width = static_cast<float>(std::max(screenSize.x, 0)) / scale;
  const float height = static_cast<float>(std::max(screenSize.y, 0)) / scale;
  return {{-width / 2.0F, -height / 2.0F, width, height},
          {{scale, scale}, {width * scale / 2.0F, height * scale / 2.0F}}};
}

LaidOutRect LayOutChild(const LaidOutRect& parent, const RectTransform* placement,
                        Vector2 localScale) {
  const Rect& outer = parent.rect;
  if (placement == nullptr) return parent;
  const auto along = [](float start, float length, float fraction) {
    return start + length * fraction;
  };
  const float minX = along(outer.x, outer.width, placement->anchorMin.x);
  const float minY = along(outer.y, outer.height, placement->anchorMin.y);
  const float maxX = along(outer.x, outer.width, placement->anchorMax.x);
  const float maxY = along(outer.y, outer.height, placement->anchorMax.y);
  const float width = maxX - minX + placement->sizeDelta.x;
  const float height = maxY - minY + placement->sizeDelta.y;
  const Vector2 pivotAt{minX + (maxX - minX) * placement->pivot.x + placement->anchoredPosition.x,
                        minY + (maxY - minY) * placement->pivot.y + placement->anchoredPosition.y};
  const ScreenPlacement& up = parent.toScreen;
  LaidOutRect child;
  child.rect = {-placement->pivot.x * width, -placement->pivot.y * height, width, height};
  child.toScreen.scale = {up.scale.x * localScale.x, up.scale.y * localScale.y};
  child.toScreen.offset = up.Map(pivotAt);
  return child;
}

bool IsSaneScreenRect(const Rect& rect) noexcept {
  const float values[] = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  return std::all_of(std::begin(values), std::end(values), [](float value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxScreenCoordinate;
  });
}

std::optional<Rect> Intersect(const Rect& a, const Rect& b) noexcept {
  const float left = std::max(a.x, b.x);
  const float bottom = std::max(a.y, b.y);
  const float right = std::min(a.x + a.width, b.x + b.width);
  const float top = std::min(a.y + a.height, b.y + b.height);
  if (!(right > left) || !(top > bottom)) return std::nullopt;
  return Rect{left, bottom, right - left, top - bottom};
}

bool Contains(const Rect& rect, Vector2 point) noexcept {
  return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width &&
         point.y < rect.y + rect.height;
}

LaidOutRect LayOutInHierarchy(const Transform& element, Vector2Int screenSize) {
  std::vector<const Transform*> chain;
  std::size_t rootIndex = 0;
  const Canvas* rootCanvas = nullptr;
  for (const Transform* at = &element; at != nullptr; at = at->parent()) {
    chain.push_back(at);
    const auto* canvas = at->gameObject().GetComponent<Canvas>();
    if (canvas != nullptr && canvas->enabled()) {
      rootCanvas = canvas;
      rootIndex = chain.size() - 1;
    }
  }
  if (rootCanvas == nullptr) rootIndex = chain.size() - 1;
  LaidOutRect laid = LayOutRootCanvas(
      screenSize, rootCanvas != nullptr ? rootCanvas->ScaleFactorFor(screenSize) : 1.0F);
  for (std::size_t index = rootIndex; index-- > 0;) {
    const Transform& node = *chain[index];
    const Vector3 scale = node.localScale();
    laid = LayOutChild(laid, node.gameObject().GetComponent<RectTransform>(), {scale.x, scale.y});
  }
  return laid;
}

}  // namespace engine
