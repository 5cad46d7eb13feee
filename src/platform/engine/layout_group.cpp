/*
 * Gathers the children a layout group places, notices when its layout is out of date, and does the
 * arithmetic of placing a child. Enabling the group asks for a rebuild, and so does LateUpdate
 * when the settings, size or child counts differ from those recorded at the last layout or
 * request. CalculateLayoutInputHorizontal fills the child list and records those inputs, so it has
 * to run before anything that uses the list.
 */
#include "platform/engine/layout_group.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/layout_rebuilder.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/transform.hpp"

namespace engine {
namespace {

constexpr int kTooManyChildren = 0x4c00;

// Looks at the child's own flag only, so an inactive ancestor does not empty the layout.
bool TakesPart(const Transform& child) { return child.gameObject().activeSelf(); }

// By their bits, so that a setting that is not a number still compares equal to itself.
bool SameInputs(const std::vector<float>& a, const std::vector<float>& b) {
  // Given both ends of both ranges, std::equal also reports lists of different length as unequal.
  // By bits, 0 and -0 count as different, which costs at most an extra rebuild.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](float x, float y) {
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
  });
}

}  // namespace

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  const auto& children = transform().children();
  for (Transform* child : children) {
    if (rectChildren_.size() == kMaxChildren) {
      if (FirstReport(kTooManyChildren)) {
        Log::Warning(gameObject().name() + ": a layout of " + std::to_string(children.size()) +
                     " children places only the first " + std::to_string(kMaxChildren));
      }
      break;
    }
    if (!TakesPart(*child)) continue;
    if (auto* placement = child->gameObject().GetComponent<RectTransform>()) {
      rectChildren_.push_back(placement);
    }
  }
  // Recorded here as well as in LateUpdate, so that a layout run for another reason does not cause
  // a second request for the same inputs.
  laidOutInputs_.clear();
  AppendLayoutInputs(laidOutInputs_);
}

void LayoutGroup::SetDirty() {
  if (auto* placement = gameObject().GetComponent<RectTransform>()) {
    LayoutRebuilder::MarkLayoutForRebuild(*placement);
  }
}

void LayoutGroup::OnEnable() { SetDirty(); }

void LayoutGroup::LateUpdate() {
  currentInputs_.clear();
  AppendLayoutInputs(currentInputs_);
  if (SameInputs(currentInputs_, laidOutInputs_)) return;
  // Stored before the request, so one change is requested once and not again each frame; swapping
  // lets both vectors keep their memory.
  laidOutInputs_.swap(currentInputs_);
  SetDirty();
}

void LayoutGroup::AppendLayoutInputs(std::vector<float>& inputs) const {
  const Vector2 size = RectSize();
  inputs.insert(inputs.end(), {static_cast<float>(padding.left), static_cast<float>(padding.right),
                               static_cast<float>(padding.top), static_cast<float>(padding.bottom),
                               static_cast<float>(childAlignment), size.x, size.y});
  // Which children take part, up to as many as are laid out.
  const auto& children = transform().children();
  inputs.push_back(static_cast<float>(children.size()));
  std::size_t seen = 0;
  float active = 0;
  for (const Transform* child : children) {
    if (seen++ == kMaxChildren) break;
    if (TakesPart(*child)) ++active;
  }
  inputs.push_back(active);
}

Vector2 LayoutGroup::RectSize() const {
  const auto* placement = gameObject().GetComponent<RectTransform>();
  if (placement == nullptr) return {};
  const Rect own = placement->rect();
  return {own.width, own.height};
}

// Shares out the space left over. With width 200, padding 10 on both sides and 100 required, the
// surplus is 80; alignment 4 is the middle column (4 % 3 = 1, so 0.5), and the start is 10 + 40 =
// 50. Vertically the row is 4 / 3 = 1. Content that is too large makes the surplus negative and
// moves the start back.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const Vector2 size = RectSize();
  const float required = requiredSpaceWithoutPadding +
                         static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = (axis == 0 ? size.x : size.y) - required;
  const auto alignment = static_cast<int>(childAlignment);
  const float along = static_cast<float>(axis == 0 ? alignment % 3 : alignment / 3) * 0.5F;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * along;
}

// `pos` is measured from the parent's left or top edge. Both anchors are pinned to that edge so
// that `sizeDelta` is the size itself. With pos 10, size 40 and pivot 0.5, x becomes 30 and y
// becomes -30, as y grows upwards.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  if (axis == 0) {
    child.anchorMin.x = 0;
    child.anchorMax.x = 0;
    child.sizeDelta.x = size;
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    child.anchorMin.y = 1;
    child.anchorMax.y = 1;
    child.sizeDelta.y = size;
    child.anchoredPosition.y = -pos - size * (1.0F - child.pivot.y);
  }
}

bool LayoutGroup::FirstReport(int problem) const {
  return engine().canvasUpdates().FirstReport(*this, problem);
}

}  // namespace engine
