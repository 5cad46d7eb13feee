#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/scroll_rect.hpp"
#include "platform/engine/transform.hpp"

namespace engine_testing {
namespace {

using engine::ScrollRect;
using engine::Vector2;

// A view 100 x 100 with content 100 wide and 300 tall hung from the view's top edge (pivot at
// the content's top), below a root that fills the screen, all at scale 1: content y 0 shows the
// content's top, y 200 its bottom.
class ScrollRectTest : public EngineTest {
 protected:
  ScrollRectTest() {
    engine::GameObject& view = engine.CreateGameObject("View");
    view.transform().SetParent(&engine.CreateGameObject("Screen").transform(), false);
    view.AddComponent<engine::RectTransform>().sizeDelta = {100, 100};
    scroll = &view.AddComponent<ScrollRect>();
    engine::GameObject& strip = engine.CreateGameObject("Content");
    strip.transform().SetParent(&view.transform(), false);
    content = &strip.AddComponent<engine::RectTransform>();
    content->anchorMin = content->anchorMax = {0.5F, 1.0F};
    content->pivot = {0.5F, 1.0F};
    content->sizeDelta = {100, 300};
    scroll->content = content;
    scroll->horizontal = false;
  }

  void Drag(float dy) {
    engine::PointerEventData event;
    scroll->OnBeginDrag(event);
    event.delta = {0, dy};
    scroll->OnDrag(event);
  }
  float Y() const { return content->anchoredPosition.y; }

  ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionReadsAndMovesTheContent) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0F);  // the top shows
  // As wide as the view: nothing hidden, and its left edge is not left of the view's.
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0F);
  scroll->set_verticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(Y(), 200.0F);
  scroll->set_verticalNormalizedPosition(0.25F);
  EXPECT_FLOAT_EQ(Y(), 150.0F);  // 200 hidden, a quarter of it below
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.25F);
  scroll->set_normalizedPosition({0, std::numeric_limits<float>::quiet_NaN()});
  EXPECT_FLOAT_EQ(Y(), 150.0F);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "is not a number; ignored"), 1);
}

struct PullCase {
  ScrollRect::MovementType type;
  float afterDrag;   // the content's y after dragging 40 down from the top
  float afterFrame;  // and after one frame of 0.1 s let go
};

// Dragged 40 past the top edge: elastic shows (1 - 1 / (40 * 0.55 / 100 + 1)) * 100 = 18.03 of
// it. Let go, a spring of 0.1 s: omega 20, one frame of 0.1 s keeps 1 / (1 + 2 + 1.92 + 1.88)
// of the distance plus the velocity term: (-18.03 - 2 * 18.03) / 6.8.
TEST_F(ScrollRectTest, MovementTypesPastTheEdge) {
  const float rubber = (1.0F - 1.0F / 1.22F) * 100.0F;
  const PullCase cases[] = {
      {ScrollRect::MovementType::Unrestricted, -40.0F, -40.0F},
      {ScrollRect::MovementType::Elastic, -rubber, -3.0F * rubber / 6.8F},
      {ScrollRect::MovementType::Clamped, 0.0F, 0.0F},
  };
  for (const PullCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    content->anchoredPosition = {0, 0};
    scroll->movementType = c.type;
    scroll->inertia = false;
    Drag(-40);
    EXPECT_NEAR(Y(), c.afterDrag, 1e-3F);
    scroll->OnEndDrag({});
    Frames(1, 0.1);
    EXPECT_NEAR(Y(), c.afterFrame, 1e-3F);
  }
}

TEST_F(ScrollRectTest, ElasticContentSettlesOnTheEdgeWithoutPassingIt) {
  content->anchoredPosition = {0, -40};
  std::vector<float> ys;
  for (int i = 0; i < 30; ++i) {
    Frames(1, 1.0 / 30.0);
    ys.push_back(Y());
  }
  for (std::size_t i = 1; i < ys.size(); ++i) {
    EXPECT_GE(ys[i], ys[i - 1]) << "frame " << i;
    EXPECT_LE(ys[i], 0.0F) << "frame " << i;
  }
  EXPECT_NEAR(ys.back(), 0.0F, 0.05F);
  EXPECT_EQ(scroll->velocity().y, 0.0F);
}

}  // namespace
}  // namespace engine_testing
