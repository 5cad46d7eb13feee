/*
 * Works out where interface elements land on the screen. LayOutInHierarchy climbs from an element
 * to its root canvas, lays that out against the screen size, and comes back down passing each
 * result to LayOutChild as the parent of the next. Each step yields a rectangle in the element's
 * own units around its pivot, and a map from those units to pixels built on the parent's map. That
 * map stays a plain scale until some element is turned; from there down it is a pair of axes.
 * Nothing is cached, so every call starts afresh.
 */
#include "platform/engine/interface_layout.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/canvas.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/rect_transform.hpp"

namespace engine {

// Without a turn two opposite corners are enough, and min and fabs put them in order when a scale
// is negative. With scale.x -2 and offset.x 50, x 0 to 10 maps to 50 and 30, giving x 30 and width
// 20.
Rect ScreenPlacement::Map(const Rect& rect) const noexcept {
  const Vector2 a = Map(Vector2{rect.x, rect.y});
  const Vector2 b = Map(Vector2{rect.x + rect.width, rect.y + rect.height});
  if (!turned) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
  // Once turned, any of the four corners may be the outermost, so all of them count. The result
  // encloses the element and is usually larger than what it covers.
  const Vector2 c = Map(Vector2{rect.x, rect.y + rect.height});
  const Vector2 d = Map(Vector2{rect.x + rect.width, rect.y});
  const float left = std::min({a.x, b.x, c.x, d.x});
  const float bottom = std::min({a.y, b.y, c.y, d.y});
  return {left, bottom, std::max({a.x, b.x, c.x, d.x}) - left,
          std::max({a.y, b.y, c.y, d.y}) - bottom};
}

// Takes the offset away and solves the two linear equations by their determinant. With scale 2 and
// offset 10, screen 30 gives 20 / 2 = 10.
std::optional<Vector2> ScreenPlacement::Unmap(Vector2 screen) const noexcept {
  const Vector2 from{screen.x - offset.x, screen.y - offset.y};
  const Vector2 ax = turned ? axisX : Vector2{scale.x, 0.0F};
  const Vector2 ay = turned ? axisY : Vector2{0.0F, scale.y};
  // In double, so that a tiny but honest scale is not taken for an edge-on view.
  const double det = static_cast<double>(ax.x) * ay.y - static_cast<double>(ay.x) * ax.y;
  // Written as a negated comparison so that a NaN determinant also ends here. A zero scale has no
  // inverse either and gives none.
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return std::nullopt;
  return Vector2{
      static_cast<float>((ay.y * static_cast<double>(from.x) - ay.x * static_cast<double>(from.y)) /
                         det),
      static_cast<float>((ax.x * static_cast<double>(from.y) - ax.y * static_cast<double>(from.x)) /
                         det)};
}

// The length of the mapped unit y: a turn in the screen's plane leaves it as it was, while a turn
// about x shortens it.
float ScreenPlacement::VerticalScale() const noexcept {
  return turned ? std::hypot(axisY.x, axisY.y) : std::fabs(scale.y);
}

// Tests only the scale or axes in use; the offset is not looked at.
bool ScreenPlacement::IsFinite() const noexcept {
  if (!turned) return std::isfinite(scale.x) && std::isfinite(scale.y);
  return std::isfinite(axisX.x) && std::isfinite(axisX.y) && std::isfinite(axisY.x) &&
         std::isfinite(axisY.y);
}

// At 1920 x 1080 and scale 2 the canvas is 960 x 540 units, from x -480 to 480; the offset 960
// brings its left edge to -480 * 2 + 960 = 0. A scale that is zero, negative or not finite counts
// as 1, which keeps the divisions valid, and a negative screen size counts as 0.
LaidOutRect LayOutRootCanvas(Vector2Int screenSize, float scaleFactor) {
  const float scale = std::isfinite(scaleFactor) && scaleFactor > 0.0F ? scaleFactor : 1.0F;
  const float width = static_cast<float>(std::max(screenSize.x, 0)) / scale;
  const float height = static_cast<float>(std::max(screenSize.y, 0)) / scale;
  return {{-width / 2.0F, -height / 2.0F, width, height},
          {{scale, scale}, {width * scale / 2.0F, height * scale / 2.0F}}};
}

LaidOutRect LayOutChild(const LaidOutRect& parent, const RectTransform* placement,
                        Vector2 localScale, Quaternion localRotation) {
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
  // The child's origin is its pivot, so the pivot's place on the screen is the whole offset, and
  // the child's scale and turn do not move it.
  child.toScreen.offset = up.Map(pivotAt);
  // A turned parent keeps its children on the general path even if they are not turned themselves,
  // since a scale alone could not carry the parent's axes.
  if (!up.turned && localRotation.isIdentity()) {
    child.toScreen.scale = {up.scale.x * localScale.x, up.scale.y * localScale.y};
    return child;
  }
  // The parent's linear map after the child's turn after its scale; of the turn only what lands
  // in the screen's plane shows.
  const Vector3 turnedX = localRotation * Vector3{localScale.x, 0.0F, 0.0F};
  const Vector3 turnedY = localRotation * Vector3{0.0F, localScale.y, 0.0F};
  // Maps directions, not points, so the offset is left out. Depth is dropped: after a 60 degree
  // turn about y, a unit x covers only 0.5 across.
  const auto linear = [&up](Vector3 v) {
    return up.turned
               ? Vector2{up.axisX.x * v.x + up.axisY.x * v.y, up.axisX.y * v.x + up.axisY.y * v.y}
               : Vector2{up.scale.x * v.x, up.scale.y * v.y};
  };
  child.toScreen.turned = true;
  child.toScreen.axisX = linear(turnedX);
  child.toScreen.axisY = linear(turnedY);
  return child;
}

// Tests the edges, not the size, so a rectangle that starts within the limit but reaches past it
// fails too.
bool IsSaneScreenRect(const Rect& rect) noexcept {
  const float values[] = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  return std::all_of(std::begin(values), std::end(values), [](float value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxScreenCoordinate;
  });
}

// Rectangles that only touch do not intersect: x 0 to 10 and x 10 to 20 give none. The negated
// comparisons also turn NaN edges into none.
std::optional<Rect> Intersect(const Rect& a, const Rect& b) noexcept {
  const float left = std::max(a.x, b.x);
  const float bottom = std::max(a.y, b.y);
  const float right = std::min(a.x + a.width, b.x + b.width);
  const float top = std::min(a.y + a.height, b.y + b.height);
  if (!(right > left) || !(top > bottom)) return std::nullopt;
  return Rect{left, bottom, right - left, top - bottom};
}

// Left and bottom edges are inside, right and top ones outside, so a point on the border between
// two neighbours belongs to just one.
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
    // Overwritten at each enabled canvas on the way up, so the topmost one becomes the root;
    // disabled canvases are passed over.
    if (canvas != nullptr && canvas->enabled()) {
      rootCanvas = canvas;
      rootIndex = chain.size() - 1;
    }
  }
  if (rootCanvas == nullptr) rootIndex = chain.size() - 1;
  LaidOutRect laid = LayOutRootCanvas(
      screenSize, rootCanvas != nullptr ? rootCanvas->ScaleFactorFor(screenSize) : 1.0F);
  // Starts just below the root, which is already laid out, and ends with the element at index 0.
  // When the element is itself the root, the loop does not run.
  for (std::size_t index = rootIndex; index-- > 0;) {
    const Transform& node = *chain[index];
    const Vector3 scale = node.localScale();
    laid = LayOutChild(laid, node.gameObject().GetComponent<RectTransform>(), {scale.x, scale.y},
                       node.localRotation());
  }
  return laid;
}

}  // namespace engine
