#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/rect_transform.hpp"
#include "platform/engine/ui_behaviour.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

// Inner margins of a layout group, in its own units.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  int horizontal() const noexcept { return left + right; }
  int vertical() const noexcept { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Where content sits inside a larger area: rows upper to lower, columns left to right.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A behaviour that places the children of its rectangle. The layout runs in two steps per axis,
// horizontal first (LayoutRebuilder runs them over a whole subtree): a group first gathers what
// it needs (CalculateLayoutInput..., children before parents), then sets its children's anchors,
// sizes and positions (SetLayout..., parents before children).
//
// Changes are picked up without being announced: at the end of each frame a group compares its
// settings, its own size and its children with what it last laid out, and when anything differs
// it asks for a rebuild, which runs before the interface is next drawn.
class LayoutGroup : public UIBehaviour {
 public:
  // The first kMaxChildren children are laid out; the rest are left where they are (logged):
  // templates and scripts can make any number of children.
  static constexpr std::size_t kMaxChildren = 100'000;

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Gathers the children to lay out: those active, with a RectTransform, in sibling order.
  virtual void CalculateLayoutInputHorizontal();
  virtual void CalculateLayoutInputVertical() {}
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;

  // Asks for a rebuild of the layout this group belongs to before the next drawing.
  void SetDirty();

  void OnEnable() override;
  void LateUpdate() override;

 protected:
  const std::vector<RectTransform*>& rectChildren() const noexcept { return rectChildren_; }
  // The size of this group's own rectangle.
  Vector2 RectSize() const;
  // Where content of `requiredSpaceWithoutPadding` starts along the axis (0 horizontal, measured
  // from the left; 1 vertical, measured from the top), from the padding and the child alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Puts `child` at `pos` from this group's left (axis 0) or top (axis 1) edge, `size` long.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  // True once per kind of problem, so that a broken template logs once, not every frame.
  bool FirstReport(int problem) const;
  // A summary of whatever else decides the layout, compared at the end of each frame; a group
  // with settings of its own adds them here.
  virtual void AppendLayoutInputs(std::vector<float>& inputs) const;

 private:
  std::vector<RectTransform*> rectChildren_;
  std::vector<float> laidOutInputs_;
  std::vector<float> currentInputs_;
};

}  // namespace engine
