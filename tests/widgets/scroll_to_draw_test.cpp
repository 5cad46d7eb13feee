#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/button.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/rect_transform.hpp"
#include "support/log_capture.hpp"
#include "widgets/local_position.hpp"
#include "widgets/scroll_to_draw.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A reel of five pictures (four awards and the one more the reel shows) with its button.
class ScrollToDrawTest : public ::testing::Test {
 protected:
  ScrollToDrawTest() {
    engine::GameObject& object = engine.CreateGameObject("Reel");
    object.AddComponent<engine::RectTransform>();
    button = &engine.CreateGameObject("Draw").AddComponent<engine::Button>();
    reel = &object.AddComponent<ScrollToDraw>();
    reel->DrowBtn = button;
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& picture = engine.CreateGameObject("Award" + std::to_string(i));
      picture.AddComponent<engine::RectTransform>();
      picture.transform().SetParent(&object.transform(), false);
      reel->ArardImgArr.emplace_back(&picture.AddComponent<engine::Image>());
    }
  }
  float Y(int picture) const {
    return WidgetLocalPosition(reel->ArardImgArr[static_cast<std::size_t>(picture)]->transform()).y;
  }
  std::vector<float> Heights() const {
    std::vector<float> heights;
    for (const engine::Vector3& slot : reel->AniPosV3) heights.push_back(slot.y);
    return heights;
  }

  testing_support::LogCapture log;
  engine::Engine engine;
  engine::Button* button = nullptr;
  ScrollToDraw* reel = nullptr;
};

TEST_F(ScrollToDrawTest, SlotsRunFromTheTopAndPicturesStartOnePerSlot) {
  engine.Step(0.0);
  EXPECT_THAT(Heights(), ElementsAre(240, 120, 0, -120, -240));
  // Picture 4 starts on slot 4, the last: the first frame already takes it back to the top.
  EXPECT_THAT(reel->progress, ElementsAre(0, 1, 2, 3, 0));
  EXPECT_FLOAT_EQ(Y(4), 240);

  const struct {
    int count;
    std::vector<float> heights;
    std::size_t pictures;
  } cases[] = {
      {3, {240, 120, 0, -120, -240}, 4},  // (3 + 1) / 2 = 2 slots each way
      {0, {0}, 1},
      {-5, {0}, 1},  // refused: none
  };
  for (const auto& c : cases) {
    ScrollToDraw& other = engine.CreateGameObject("Other").AddComponent<ScrollToDraw>();
    other.totalImgCount = c.count;
    engine.Step(0.0);
    reel = &other;
    EXPECT_THAT(Heights(), ElementsAreArray(c.heights)) << c.count;
    EXPECT_EQ(other.progress.size(), c.pictures) << c.count;
  }
  EXPECT_EQ(log.Count(engine::LogType::Warning, "totalImgCount -5"), 1);
}

TEST_F(ScrollToDrawTest, PicturesSlideDownAndWrapToTheTop) {
  reel->AniMoveSpeed = 1;
  engine.Step(0.0);
  engine.Step(0.5);
  EXPECT_THAT((std::vector<float>{Y(0), Y(1), Y(2), Y(3), Y(4)}),
              ElementsAre(180, 60, -60, -180, 180));
  engine.Step(0.75);
  // Picture 3 passed 4, past the last slot it may leave from: back at the top, the fraction
  // beyond kept for the next frame.
  EXPECT_THAT((std::vector<float>{Y(0), Y(1), Y(2), Y(3), Y(4)}),
              ElementsAre(90, -30, -150, 240, 90));
  EXPECT_NEAR(reel->progress[3], 0.25F, 1e-6F);
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(Y(3), 180);
}

TEST_F(ScrollToDrawTest, ADrawSpinsFastThenStopsWhenTheChosenPictureReachesTheTop) {
  reel->targetIndex = 1;  // picture 3 stops the reel
  engine.Step(0.0);
  ASSERT_TRUE(button->Click());
  EXPECT_EQ(reel->AniMoveSpeed, 10);
  for (int frame = 0; frame < 8; ++frame) engine.Step(0.25);  // 2 s: armed only now
  EXPECT_TRUE(reel->isAutoStop);
  EXPECT_FALSE(reel->isStopUpdatePos);
  EXPECT_EQ(log.Count(engine::LogType::Info, "展示奖励界面..."), 0);

  // 20 slots passed, in steps of 2.5: picture 3 is back at 3 and wraps once it passes 4.
  EXPECT_FLOAT_EQ(reel->progress[3], 3.0F);
  int frames = 0;
  while (!reel->isStopUpdatePos && frames < 100) {
    engine.Step(0.05);
    ++frames;
  }
  EXPECT_EQ(frames, 2);  // 3.5, then 4.0: past the last slot
  EXPECT_FLOAT_EQ(Y(3), 240);
  EXPECT_EQ(log.Count(engine::LogType::Info, "展示奖励界面..."), 1);
  const float frozen = Y(0);
  engine.Step(0.5);
  EXPECT_FLOAT_EQ(Y(0), frozen);
  EXPECT_EQ(reel->AniMoveSpeed, 10);

  // A new draw sets it going again.
  ASSERT_TRUE(button->Click());
  EXPECT_FALSE(reel->isStopUpdatePos);
  EXPECT_FALSE(reel->isAutoStop);
  engine.Step(0.05);
  EXPECT_NE(Y(0), frozen);
}

}  // namespace
