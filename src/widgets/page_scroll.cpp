/*
 * Turns drags and calls into page changes and slides the strip to match. OnBeginDrag fixes the
 * direction, the drag handlers track the largest horizontal step, and OnEndDrag decides whether
 * PageMove runs. PageMove and JumpToPage update CurIndex first and then call SlideBy, whose
 * completion reports that index. During a slide canMove is false, which keeps a finished drag from
 * turning another page.
 */
#include "widgets/page_scroll.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/tween_service.hpp"

void PageScroll::Awake() {
  CurIndex = 0;
  // Replaces whatever MaxIndex held before, so a limit set through SetMaxIndex has to come after
  // Awake.
  MaxIndex = PageNum - 1;
}

bool PageScroll::HandsOnVertical(const engine::PointerEventData& eventData) const {
  // Judged afresh for each event from its own delta; the test on scrollRect also protects the
  // callers, which dereference it.
  return scrollRect && std::abs(eventData.delta.y) > static_cast<float>(VerticalSensitivity);
}

void PageScroll::OnBeginDrag(const engine::PointerEventData& eventData) {
  const engine::Vector2 step = eventData.delta;
  if (step.x > 0) {
    direction = MoveDirection::Right;
  } else if (step.x < 0) {
    direction = MoveDirection::Left;
  } else {
    direction = MoveDirection::None;
  }
  // This is the largest step of a single event, not the distance dragged in total.
  maxDeltaX = std::max(maxDeltaX, std::abs(step.x));
  if (!HandsOnVertical(eventData)) return;
  const float length = std::hypot(step.x, step.y);
  bool mostlyVertical = true;
  if (length > 0) {
    // The angle is measured from straight up: a step of (3, 4) gives acos(0.8), about 37 degrees,
    // and is passed on; (4, 3) gives about 53 and is not.
    const float degrees =
        std::acos(std::clamp(step.y / length, -1.0F, 1.0F)) * 180.0F / std::numbers::pi_v<float>;
    mostlyVertical = degrees < 45.0F || degrees > 135.0F;
  }
  if (mostlyVertical) {
    engine::EventSystem::Send(scrollRect->gameObject(), engine::PointerEventKind::BeginDrag,
                              eventData);
  }
}

void PageScroll::OnDrag(const engine::PointerEventData& eventData) {
  maxDeltaX = std::max(maxDeltaX, std::abs(eventData.delta.x));
  if (HandsOnVertical(eventData)) {
    engine::EventSystem::Send(scrollRect->gameObject(), engine::PointerEventKind::Drag, eventData);
  }
}

void PageScroll::OnEndDrag(const engine::PointerEventData& eventData) {
  maxDeltaX = std::max(maxDeltaX, std::abs(eventData.delta.x));
  if (maxDeltaX > DragMinValue && canMove) PageMove();
  // Reset even when no page was turned, so the next drag starts its own measurement.
  maxDeltaX = 0;
  if (HandsOnVertical(eventData)) {
    engine::EventSystem::Send(scrollRect->gameObject(), engine::PointerEventKind::EndDrag,
                              eventData);
  }
}

void PageScroll::LeftMoveOnePage() {
  direction = MoveDirection::Left;
  PageMove();
}

void PageScroll::RightMoveOnePage() {
  direction = MoveDirection::Right;
  PageMove();
}

void PageScroll::JumpToPage(int index) {
  if (index < 0 || index > MaxIndex || index == CurIndex) return;
  const int old = CurIndex;
  CurIndex = index;
  // Higher pages lie to the right, so the strip moves left: from page 0 to 2 with a width of 300
  // the offset is -600.
  SlideBy(-SingleItemWidth * static_cast<float>(index - old));
}

void PageScroll::PageMove() {
  // Moving right uncovers the previous page. At either end nothing changes and no callback is
  // sent.
  if (direction == MoveDirection::Right && CurIndex > 0) {
    CurIndex -= 1;
    SlideBy(SingleItemWidth);
  } else if (direction == MoveDirection::Left && CurIndex < MaxIndex) {
    CurIndex += 1;
    SlideBy(-SingleItemWidth);
  }
}

void PageScroll::SlideBy(float offset) {
  engine::RectTransform* strip = content.Get();
  // Returns before canMove is cleared, because only a finished tween sets it again.
  if (strip == nullptr) return;
  canMove = false;
  const engine::WeakRef<PageScroll> self(this);
  engine()
      .tweens()
      .AnchorPosX(*strip, strip->anchoredPosition.x + offset, Speed)
      .OnComplete([this, self] {
        // The pager may be gone when the tween ends, so the weak reference is tested before any
        // member is touched.
        if (!self) return;
        canMove = true;
        if (OnPageChanged) OnPageChanged(CurIndex);
      });
}
