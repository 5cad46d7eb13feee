#pragma once

#include <functional>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/scroll_rect.hpp"

enum class MoveDirection { None = 0, Left = 1, Right = 2 };

// A pager over a horizontal strip of equally wide pages: a swipe or a call slides the strip by
// a page (or jumps several) and reports the new page; mostly vertical drags go on to the
// enclosing scroll view, so the pager can sit inside a vertical list. The strip's "local x" is
// its anchored x.
class PageScroll : public engine::Behaviour,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
 public:
  engine::WeakRef<engine::ScrollRect> scrollRect;
  int VerticalSensitivity = 0;
  float Speed = 0.5F;
  float SingleItemWidth = 0;
  engine::WeakRef<engine::RectTransform> content;
  float DragMinValue = 5;
  int PageNum = 3;
  MoveDirection direction = MoveDirection::None;
  int CurIndex = 0;
  int MaxIndex = 2;
  bool canMove = true;
  float maxDeltaX = 0;
  std::function<void(int)> OnPageChanged;

  void Awake() override;

  void SetAction(std::function<void(int)> action) { OnPageChanged = std::move(action); }
  // `max` pages: the last index is max - 1.
  void SetMaxIndex(int max) { MaxIndex = max - 1; }
  int GetCurIndex() const noexcept { return CurIndex; }
  void LeftMoveOnePage();
  void RightMoveOnePage();
  void JumpToPage(int index);

  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;

 private:
  void PageMove();
  void SlideBy(float offset);
  bool HandsOnVertical(const engine::PointerEventData& eventData) const;
};
