/*
 * Tests a set of small interface and camera widgets, each on its own objects in a fresh engine.
 * The tests set a widget's fields, step the engine or call the widget directly, and then read the
 * result from the slider, image, material, text or log it changes. Several widgets take their
 * starting values at a certain moment, on creation or at the first frame, so the order of set-up
 * and steps is part of what is tested.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/button.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/text.hpp"
#include "platform/engine/touch_screen_keyboard.hpp"
#include "support/log_capture.hpp"
#include "widgets/camera_shake.hpp"
#include "widgets/do_tween_helper.hpp"
#include "widgets/image_anim.hpp"
#include "widgets/keyboardtest2.hpp"
#include "widgets/my_slider.hpp"
#include "widgets/sao_guang.hpp"
#include "widgets/uv_modifier.hpp"

namespace {

// The curve is not monotonic: it jumps down from 0.76 to about 0.757 just after t = 0.76, and then
// climbs to 1. The cases stand on both sides of each change of piece.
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
  // Repeats one point with a plain number, so that a slip in the formula above cannot hide: 1 -
  // 0.2 / 0.4 = 0.5, 0.5 to the power 2.5 is about 0.1768, and 0.4 x 0.8232 is about 0.3293.
  EXPECT_NEAR(MySlider::Evaluate(0.2F), 0.3293F, 1e-4F);
}

class WidgetEngineTest : public ::testing::Test {
 protected:
  // Declared before the engine, so the log is set up first and torn down after it.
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
  // A straight line from (0, 0) to (1, 1) leaves the input as it is, so the cases below test the
  // fill and not the curve.
  slider.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  const struct {
    float input;
    bool shown;
  } cases[] = {{0.01F, false}, {0.011F, true}, {0.0F, false}, {0.5F, true}};
  // The fill goes off at 0.01 itself and on just above it. The order of the cases also makes it
  // switch both ways.
  for (const auto& c : cases) {
    slider.Set(c.input, true);
    EXPECT_EQ(fill.activeSelf(), c.shown) << c.input;
    EXPECT_NEAR(slider.value(), c.input, 1e-6F);
  }
  // Without the custom curve the value goes through Evaluate, which turns 0.2 into about 0.3293.
  slider.UseCurve = false;
  slider.Set(0.2F, false);
  EXPECT_NEAR(slider.value(), 0.3293F, 1e-4F);
  // NaN becomes 0, which also hides the fill. It must not reach value(), where it would fail every
  // comparison.
  slider.Set(std::nanf(""), false);
  EXPECT_EQ(slider.value(), 0.0F);
  EXPECT_FALSE(fill.activeSelf());
}

TEST_F(WidgetEngineTest, TweenHelpersStartAtOnceAndCallBackOnce) {
  engine::Image& image = engine.CreateGameObject("Picture").AddComponent<engine::Image>();
  int calls = 0;
  DoTweenHelper::TweenImageColor(&image, {1, 0, 0, 1}, {0, 0, 1, 0}, 1.0F, [&] { ++calls; });
  // The start colour is in place before any frame has run.
  EXPECT_EQ(image.color().r, 1.0F);
  engine.Step(0.5);
  // 1 - (1 - 0.5) squared = 0.75, so red has fallen from 1 to 0.25 and blue has risen to 0.75.
  EXPECT_NEAR(image.color().r, 0.25F, 1e-5F);  // out-quad at half time: 0.75 of the way
  EXPECT_NEAR(image.color().b, 0.75F, 1e-5F);
  // Two more seconds on a one-second tween: the end colour holds and the callback does not repeat.
  for (int i = 0; i < 4; ++i) engine.Step(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(image.color().b, 1.0F);
  EXPECT_EQ(image.color().a, 0.0F);

  MySlider& slider = engine.CreateGameObject("Bar").AddComponent<MySlider>();
  // With no duration the start value still shows first, and the end value comes with the next
  // frame. The slider holds 0.2 itself and not the 0.3293 that Evaluate would make of it.
  DoTweenHelper::TweenSlider(&slider, 0.2F, 0.8F, 0.0F, nullptr);
  EXPECT_FLOAT_EQ(slider.value(), 0.2F);
  engine.Step(0.1);
  EXPECT_FLOAT_EQ(slider.value(), 0.8F);
  // A missing target starts no tween, so its callback never runs and the count stays at 1.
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
  // The position is read at the first frame and not when the component is added, so the move made
  // in between counts. The look-at point lies Distance ahead: -10 + 4 = -6.
  EXPECT_EQ(shake.OriPos, (engine::Vector3{3, 2, -10}));
  EXPECT_EQ(shake.LookAtPos, (engine::Vector3{3, 2, -6}));
  // Moving the camera later must not change the stored point.
  camera.transform().set_localPosition({0, 0, 0});
  engine.Step(0.1);
  EXPECT_EQ(shake.OriPos, (engine::Vector3{3, 2, -10}));
}

TEST_F(WidgetEngineTest, ImageAnimCopiesTheEnabledAnimatedValuesOntoItsOwnMaterial) {
  engine::GameObject& object = engine.CreateGameObject("Glow");
  engine::Image& image = object.AddComponent<engine::Image>();
  const auto shared = engine::Material::Create("Shared");
  shared->SetFloat("_Power", 7);
  image.set_material(shared);
  engine::MeshRenderer& renderer = object.AddComponent<engine::MeshRenderer>();
  ImageAnim& anim = object.AddComponent<ImageAnim>();
  // Each entry is a property name, its type and whether it is copied. _Skip is switched off and
  // _Tex has a type that is not copied, so both should stay out of the material.
  anim.Property = {{"_Tint", "Color", true},  {"_Power", "Float", true},
                   {"_Edge", "Range", true},  {"_Offset", "Vector", true},
                   {"_Skip", "Float", false}, {"_Tex", "Texture", true}};
  // The image has its own copy before any frame runs. Writing to the shared material would change
  // everything else that uses it.
  ASSERT_NE(image.material(), shared);
  EXPECT_EQ(image.material()->GetFloat("_Power"), 7);  // a copy of what it had

  engine.Step(0.1);  // no block yet: nothing is copied
  EXPECT_EQ(image.material()->GetFloat("_Power"), 7);

  // The block stands in for the animated values: the widget reads it from the renderer on the same
  // object and writes the values to the image's material.
  engine::MaterialPropertyBlock block;
  block.SetColor("_Tint", {1, 0, 0, 0.5F});
  block.SetFloat("_Power", 2);
  block.SetFloat("_Edge", 0.25F);
  block.SetVector("_Offset", {1, 2, 3, 4});
  block.SetFloat("_Skip", 9);
  block.SetFloat("_Tex", 5);
  renderer.SetPropertyBlock(block);
  engine.Step(0.1);
  const engine::Material& own = *image.material();
  EXPECT_EQ(own.GetColor("_Tint"), (engine::Color{1, 0, 0, 0.5F}));
  EXPECT_EQ(own.GetFloat("_Power"), 2);
  EXPECT_EQ(own.GetFloat("_Edge"), 0.25F);
  EXPECT_EQ(own.GetVector("_Offset"), (engine::Vector4{1, 2, 3, 4}));
  // HasProperty is the stronger check here, as it shows that nothing was written at all, not even
  // a default.
  EXPECT_FALSE(own.HasProperty("_Skip"));
  EXPECT_FALSE(own.HasProperty("_Tex"));
  EXPECT_EQ(shared->GetFloat("_Power"), 7);  // the shared one is left alone
}

TEST_F(WidgetEngineTest, UVModifierTellsTheShaderWhereTheSpriteLies) {
  auto texture = std::make_shared<engine::Texture2D>(64, 32);
  engine::GameObject& object = engine.CreateGameObject("Picture");
  engine::Image& image = object.AddComponent<engine::Image>();
  image.set_sprite(engine::Sprite::Create(texture, {16, 8, 32, 16}, {0.5F, 0.5F}));
  object.AddComponent<UVModifier>();  // runs once when created, on its own image
  ASSERT_NE(image.material(), nullptr);
  // The sprite's edges as fractions of the 64 x 32 texture: left 16 / 64 and bottom 8 / 32 are
  // 0.25, right (16 + 32) / 64 and top (8 + 16) / 32 are 0.75.
  EXPECT_EQ(image.material()->GetVector("_UVRect"), (engine::Vector4{0.25F, 0.25F, 0.75F, 0.75F}));
  EXPECT_EQ(image.material()->GetVector("_UVScale"), (engine::Vector4{1, 1, 0, 0}));

  // Another image named in the field, and its own material changed in place.
  engine::Image& other = engine.CreateGameObject("Other").AddComponent<engine::Image>();
  const auto material = engine::Material::Create("Other");
  other.set_material(material);
  other.set_sprite(engine::Sprite::Create(texture, {0, 0, 64, 32}, {0.5F, 0.5F}));
  UVModifier& modifier = object.AddComponent<UVModifier>();
  modifier.img = &other;
  modifier.Modify();
  // An image that already has a material keeps the same one, so whoever shares it sees the change.
  EXPECT_EQ(other.material(), material);
  EXPECT_EQ(material->GetVector("_UVRect"), (engine::Vector4{0, 0, 1, 1}));

  // No sprite or no image: skipped.
  other.set_sprite(nullptr);
  // Clears the earlier result, so that any write by the next Modify would show.
  material->SetVector("_UVRect", {});
  modifier.Modify();
  EXPECT_EQ(material->GetVector("_UVRect"), engine::Vector4{});
  modifier.img = nullptr;
  // Nothing is checked afterwards: the call only has to return without touching the missing image.
  modifier.Modify();
}

TEST_F(WidgetEngineTest, SaoGuangFollowsItsValueEachFrame) {
  SaoGuang& shine = engine.CreateGameObject("Shine").AddComponent<SaoGuang>();
  engine.Step(0.1);  // no image: nothing to do
  engine::Image& image = engine.CreateGameObject("Picture").AddComponent<engine::Image>();
  shine.image = &image;
  // The second value is negative to show that values pass through unclamped.
  for (const float value : {0.3F, -2.0F}) {
    shine._value = value;
    engine.Step(0.1);
    ASSERT_NE(image.material(), nullptr);
    EXPECT_EQ(image.material()->GetFloat("_Float1"), value);
  }
}

TEST_F(WidgetEngineTest, KeyboardTestShowsWhatWasTypedOnceTheKeyboardIsDone) {
  engine::GameObject& object = engine.CreateGameObject("KeyboardTest");
  engine::Button& button = engine.CreateGameObject("Open").AddComponent<engine::Button>();
  engine::Text& display = engine.CreateGameObject("Display").AddComponent<engine::Text>();
  KEYBOARDTEST2& test = object.AddComponent<KEYBOARDTEST2>();
  test.button = &button;
  test.displayText = &display;
  // The first frame runs before the click, and by then the widget's handler is on the button.
  engine.Step(0.1);
  ASSERT_TRUE(button.Click());
  EXPECT_EQ(log.Count(engine::LogType::Info, "OnSubmitButtonClicked"), 1);
  ASSERT_NE(test.keyboard, nullptr);
  // Holds its own reference, because the widget lets go of the keyboard once it is done.
  const auto keyboard = test.keyboard;
  EXPECT_EQ(keyboard->textPlaceholder(), "Enter text...");
  EXPECT_EQ(keyboard->type(), engine::TouchScreenKeyboardType::Default);
  EXPECT_FALSE(keyboard->autocorrection() || keyboard->multiline() || keyboard->secure() ||
               keyboard->alert());
  EXPECT_EQ(engine::TouchScreenKeyboard::current(), keyboard);

  keyboard->Type("你好 ");
  engine.Step(0.1);  // still typing: nothing shown yet
  EXPECT_EQ(display.text(), "");
  // The line break ends the input, so what follows it is dropped. The text typed earlier is kept,
  // including its trailing space.
  keyboard->Type("world\nignored");  // the return key of a one-line keyboard
  engine.Step(0.1);
  EXPECT_EQ(display.text(), "输入的文本是：你好 world");
  EXPECT_EQ(log.Count(engine::LogType::Info, "输入的文本是：你好 world"), 1);
  // Letting go of the keyboard is what keeps the next frame from showing and logging the same text
  // again.
  EXPECT_EQ(test.keyboard, nullptr);
  engine.Step(0.1);
  // Searches for the prefix alone, so a second message with any text would be counted too.
  EXPECT_EQ(log.Count(engine::LogType::Info, "输入的文本是："), 1);

  // A cancelled keyboard shows nothing.
  ASSERT_TRUE(button.Click());
  test.keyboard->Type("gone");
  test.keyboard->Cancel();
  engine.Step(0.1);
  // The text from the first round stays, as cancelling neither shows the new input nor clears the
  // display.
  EXPECT_EQ(display.text(), "输入的文本是：你好 world");
}

TEST_F(WidgetEngineTest, CameraShakeLooksAlongTheCamerasOwnForward) {
  engine::GameObject& camera = engine.CreateGameObject("Camera");
  camera.transform().set_localPosition({1, 2, 3});
  camera.transform().set_localEulerAngles({0, 90, 0});  // forward turned from +z to +x
  CameraShake& shake = camera.AddComponent<CameraShake>();
  shake.Distance = 2;
  engine.Step(0.1);
  // Two units along +x from (1, 2, 3) gives (3, 2, 3). Adding Distance to z regardless of the
  // rotation would give (1, 2, 5).
  EXPECT_NEAR(shake.LookAtPos.x, 3, 1e-5F);
  EXPECT_NEAR(shake.LookAtPos.y, 2, 1e-5F);
  EXPECT_NEAR(shake.LookAtPos.z, 3, 1e-5F);
}

}  // namespace
