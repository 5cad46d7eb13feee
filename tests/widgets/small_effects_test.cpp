#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "support/log_capture.hpp"
#include "widgets/camera_shake.hpp"
#include "widgets/do_tween_helper.hpp"
#include "widgets/my_slider.hpp"

namespace {

TEST(MySlider, EvaluateFollowsItsThreePieces) {
  const struct {
    float t;
    float expected;
  } cases[] = {
      {0.0F, 0.0F},
      {0.2F, 0.4F * (1.0F - std::pow(0.5F, 2.5F))},  // about 0.3293
      {0.4F, 0.4F},
      {0.5F, 0.5F},
      {0.7F, 0.7F},
      {0.76F, 0.76F},  // a = 0.2, the last point before the jump
      {0.7601F, 0.7F + 0.3F * std::pow(2.0F, 3.0F * (0.0601F / 0.3F) - 3.0F)},  // about 0.757
      {1.0F, 1.0F},
  };
  for (const auto& c : cases) EXPECT_NEAR(MySlider::Evaluate(c.t), c.expected, 1e-4F) << c.t;
  EXPECT_NEAR(MySlider::Evaluate(0.2F), 0.3293F, 1e-4F);
}

class WidgetEngineTest : public ::testing::Test {
 protected:
  testing_support::LogCapture log;
  engine::Engine engine;
};

TEST_F(WidgetEngineTest, SliderFillShowsOnlyAboveTheMinimum) {
  engine::GameObject& object = engine.CreateGameObject("Slider");
  engine::GameObject& fill = engine.CreateGameObject("Fill");
  fill.transform().SetParent(&object.transform(), false);
  MySlider& slider = object.AddComponent<MySlider>();
  slider.fillRect = &fill.AddComponent<engine::RectTransform>();
  slider.UseCurve = true;
  slider.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  const struct {
    float input;
    bool shown;
  } cases[] = {{0.01F, false}, {0.011F, true}, {0.0F, false}, {0.5F, true}};
  for (const auto& c : cases) {
    slider.Set(c.input, true);
    EXPECT_EQ(fill.activeSelf(), c.shown) << c.input;
    EXPECT_NEAR(slider.value(), c.input, 1e-6F);
  }
  slider.UseCurve = false;
  slider.Set(0.2F, false);
  EXPECT_NEAR(slider.value(), 0.3293F, 1e-4F);
  slider.Set(std::nanf(""), false);
  EXPECT_EQ(slider.value(), 0.0F);
  EXPECT_FALSE(fill.activeSelf());
}

TEST_F(WidgetEngineTest, TweenHelpersStartAtOnceAndCallBackOnce) {
  engine::Image& image = engine.CreateGameObject("Picture").AddComponent<engine::Image>();
  int calls = 0;
  DoTweenHelper::TweenImageColor(&image, {1, 0, 0, 1}, {0, 0, 1, 0}, 1.0F, [&] { ++calls; });
  EXPECT_EQ(image.color().r, 1.0F);
  engine.Step(0.5);
  EXPECT_NEAR(image.color().r, 0.25F, 1e-5F);  // out-quad at half time: 0.75 of the way
  EXPECT_NEAR(image.color().b, 0.75F, 1e-5F);
  for (int i = 0; i < 4; ++i) engine.Step(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(image.color().b, 1.0F);
  EXPECT_EQ(image.color().a, 0.0F);

  MySlider& slider = engine.CreateGameObject("Bar").AddComponent<MySlider>();
  DoTweenHelper::TweenSlider(&slider, 0.2F, 0.8F, 0.0F, nullptr);
  EXPECT_FLOAT_EQ(slider.value(), 0.2F);
  engine.Step(0.1);
  EXPECT_FLOAT_EQ(slider.value(), 0.8F);
  DoTweenHelper::TweenTextColor(nullptr, {}, {}, 1.0F, [&] { ++calls; });
  engine.Step(2.0);
  EXPECT_EQ(calls, 1);
}

TEST_F(WidgetEngineTest, CameraShakeTakesItsPointsBeforeTheFirstFrame) {
  engine::GameObject& camera = engine.CreateGameObject("Camera");
  camera.transform().set_localPosition({1, 2, -10});
  CameraShake& shake = camera.AddComponent<CameraShake>();
  shake.Distance = 4;
  camera.transform().set_localPosition({3, 2, -10});  // moved before the first frame
  engine.Step(0.1);
  EXPECT_EQ(shake.OriPos, (engine::Vector3{3, 2, -10}));
  EXPECT_EQ(shake.LookAtPos, (engine::Vector3{3, 2, -6}));
  camera.transform().set_localPosition({0, 0, 0});
  engine.Step(0.1);
  EXPECT_EQ(shake.OriPos, (engine::Vector3{3, 2, -10}));
}

TEST_F(WidgetEngineTest, CameraShakeLooksAlongTheCamerasOwnForward) {
  engine::GameObject& camera = engine.CreateGameObject("Camera");
  camera.transform().set_localPosition({1, 2, 3});
  camera.transform().set_localEulerAngles({0, 90, 0});  // forward turned from +z to +x
  CameraShake& shake = camera.AddComponent<CameraShake>();
  shake.Distance = 2;
  engine.Step(0.1);
  EXPECT_NEAR(shake.LookAtPos.x, 3, 1e-5F);
  EXPECT_NEAR(shake.LookAtPos.y, 2, 1e-5F);
  EXPECT_NEAR(shake.LookAtPos.z, 3, 1e-5F);
}

}  // namespace
