/*
 * Swipes a strip of pages and checks which page it ends on, where the strip lies and which page
 * numbers are reported. Swipe sends one whole drag to the pager, and Settle then runs enough
 * frames for the slide to finish, which matters because drags are ignored while it runs. Page
 * changes arrive through the action set in the constructor and are collected in `reported`. One
 * test puts a ScrollRect behind the pager to see which of the two takes a drag.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "support/log_capture.hpp"
#include "widgets/page_scroll.hpp"

namespace {

using ::testing::ElementsAre;

class PageScrollTest : public ::testing::Test {
 protected:
  // The strip is a child of the pager and is handed over as its content. Pages are 300 wide, so
  // page n rests at x = -300 n, and a vertical step must exceed 10 to count for the enclosing
  // list.
  PageScrollTest() {
    engine::GameObject& pager = engine.CreateGameObject("Pager");
    engine::GameObject& strip = engine.CreateGameObject("Strip");
    strip.transform().SetParent(&pager.transform(), false);
    content = &strip.AddComponent<engine::RectTransform>();
    scroll = &pager.AddComponent<PageScroll>();
    scroll->content = content;
    scroll->SingleItemWidth = 300;
    scroll->VerticalSensitivity = 10;
    scroll->SetAction([this](int index) { reported.push_back(index); });
  }

  // The same event serves for the beginning, the drag and the end, so `dx` and `dy` are the step
  // seen by all three calls.
  void Swipe(float dx, float dy = 0) {
    const engine::PointerEventData step{engine::InputButton::Left, {}, {dx, dy}, 0};
    scroll->OnBeginDrag(step);
    scroll->OnDrag(step);
    scroll->OnEndDrag(step);
  }
  // One second in ten steps.
  void Settle() {
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
  }

  testing_support::LogCapture log;
  engine::Engine engine;
  engine::RectTransform* content = nullptr;
  PageScroll* scroll = nullptr;
  std::vector<int> reported;
};

TEST_F(PageScrollTest, SwipesTurnPagesWithinTheEnds) {
  Swipe(40);  // to the right on the first page
  Settle();
  EXPECT_EQ(scroll->GetCurIndex(), 0);
  EXPECT_TRUE(reported.empty());

  Swipe(-40);
  // canMove drops as soon as the swipe ends and not at the next frame, so a second swipe straight
  // after it is already refused.
  EXPECT_FALSE(scroll->canMove);
  Swipe(-40);  // ignored while the strip slides
  Settle();
  EXPECT_EQ(scroll->GetCurIndex(), 1);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -300.0F);
  Swipe(-40);
  Settle();
  Swipe(-40);  // on the last of three pages
  Settle();
  // The swipes past either end and the one made during the slide report nothing.
  EXPECT_THAT(reported, ElementsAre(1, 2));
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -600.0F);
}

TEST_F(PageScrollTest, SwipeMustGoBeyondDragMinValue) {
  // Exactly 5 is not enough, since the limit itself is excluded. 5.01 turns the page.
  Swipe(-5.0F);
  Settle();
  EXPECT_EQ(scroll->GetCurIndex(), 0);
  Swipe(-5.01F);
  Settle();
  EXPECT_EQ(scroll->GetCurIndex(), 1);
}

TEST_F(PageScrollTest, SetMaxIndexCountsPages) {
  scroll->SetMaxIndex(5);
  // Seven tries on five pages: the last three find the strip at page 4 and must not report again.
  for (int i = 0; i < 7; ++i) {
    scroll->LeftMoveOnePage();
    Settle();
  }
  EXPECT_THAT(reported, ElementsAre(1, 2, 3, 4));
  scroll->RightMoveOnePage();
  Settle();
  EXPECT_EQ(scroll->GetCurIndex(), 3);
}

TEST_F(PageScrollTest, JumpToPageSlidesByThePagesBetween) {
  scroll->SetMaxIndex(5);
  scroll->LeftMoveOnePage();
  Settle();
  // Drops the report of the move to page 1, so that only the jump is looked at.
  reported.clear();
  scroll->JumpToPage(3);
  Settle();
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -900.0F);  // 2 pages further left
  EXPECT_THAT(reported, ElementsAre(3));
  // The current page, a negative one and one past the last (5 pages end at 4) are all ignored.
  for (int index : {3, -1, 5}) scroll->JumpToPage(index);
  Settle();
  EXPECT_THAT(reported, ElementsAre(3));
}

TEST_F(PageScrollTest, VerticalDragGoesToTheEnclosingList) {
  engine::GameObject& list = engine.CreateGameObject("List");
  engine::ScrollRect& rect = list.AddComponent<engine::ScrollRect>();
  engine::GameObject& items = engine.CreateGameObject("Items");
  items.transform().SetParent(&list.transform(), false);
  rect.content = &items.AddComponent<engine::RectTransform>();
  // A list without edges, so that the drags it is handed show whole.
  rect.movementType = engine::ScrollRect::MovementType::Unrestricted;
  scroll->scrollRect = &rect;

  Swipe(2, 30);  // mostly up, beyond the sensitivity
  // The list moves by the step once, although the same step is in all three calls.
  EXPECT_FLOAT_EQ(rect.content->anchoredPosition.y, 30.0F);
  EXPECT_FLOAT_EQ(rect.content->anchoredPosition.x, 2.0F);
  Settle();
  EXPECT_EQ(scroll->GetCurIndex(), 0);  // a step of 2 turns no page

  // At 60 degrees from the up direction the drag's start stays here, so the list does not
  // take the rest.
  const float y = rect.content->anchoredPosition.y;
  // 30 x 1.7320508 is about 52 sideways against 30 up, which is 60 degrees from vertical. The
  // pager keeps the drag and turns a page.
  Swipe(-30 * 1.7320508F, 30);
  EXPECT_FLOAT_EQ(rect.content->anchoredPosition.y, y);
  Settle();
  EXPECT_EQ(scroll->GetCurIndex(), 1);

  // Small vertical steps stay with the pager.
  Swipe(0, 10);
  // A step of 10 equals the sensitivity and does not exceed it.
  EXPECT_FLOAT_EQ(rect.content->anchoredPosition.y, y);
}

TEST_F(PageScrollTest, NoPagesOrNoWidth) {
  scroll->SetMaxIndex(0);
  scroll->LeftMoveOnePage();
  scroll->JumpToPage(0);
  Settle();
  // With no pages even page 0 is out of range.
  EXPECT_TRUE(reported.empty());
  scroll->SetMaxIndex(3);
  scroll->SingleItemWidth = 0;
  scroll->LeftMoveOnePage();
  Settle();
  // A zero width still turns the page and reports it, but the strip has no distance to move.
  EXPECT_THAT(reported, ElementsAre(1));
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0.0F);
}

}  // namespace
