#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/binding_surface.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/stack.hpp"
#include "support/log_capture.hpp"
#include "widgets/coin_fly.hpp"
#include "widgets/page_scroll.hpp"
#include "widgets/toast.hpp"

namespace {

using ::testing::HasSubstr;

// The widgets driven from scripts on the whole binding surface.
class WidgetsLuaTest : public ::testing::Test {
 protected:
  WidgetsLuaTest() {
    engine::GameObject& pager = engine_.CreateGameObject("Pager");
    engine::GameObject& strip = engine_.CreateGameObject("Strip");
    strip.transform().SetParent(&pager.transform(), false);
    scroll_ = &pager.AddComponent<PageScroll>();
    scroll_->content = &strip.AddComponent<engine::RectTransform>();
    coin_ = &engine_.CreateGameObject("Coin").AddComponent<CoinFly>();
    coin_->path = engine::AnimationCurve::Linear(0, 0, 1, 1);
    coin_->pathY = engine::AnimationCurve::Linear(0, 0, 1, 1);
    runtime_.Globals().Set("pager", lua::ObjectValue(runtime_.state(), scroll_));
    runtime_.Globals().Set("coin", lua::ObjectValue(runtime_.state(), coin_));
  }
  std::string Text(const std::string& code) {
    return runtime_.DoString(code, "widgets").at(0).AsString();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.Step(0.1);
  }

  testing_support::LogCapture log_;
  engine::Engine engine_;
  lua::Runtime runtime_{BindingSurface()};
  PageScroll* scroll_ = nullptr;
  CoinFly* coin_ = nullptr;
};

TEST_F(WidgetsLuaTest, ScriptsTurnPagesAndHearOfThem) {
  runtime_.DoString(R"(
    pages = {}
    pager.SingleItemWidth = 250
    pager.Speed = 0.2
    pager:SetMaxIndex(5)
    pager.OnPageChanged = function(index) pages[#pages + 1] = index end
    pager:JumpToPage(3)
  )",
                    "widgets");
  Frames(5);
  EXPECT_EQ(Text("return table.concat(pages, ',') .. ' at ' .. pager:GetCurIndex()"), "3 at 3");
  EXPECT_FLOAT_EQ(scroll_->content->anchoredPosition.x, -750.0F);
  EXPECT_THROW(runtime_.DoString("pager:JumpToPage(2^31)", "widgets"), lua::Error);
}

TEST_F(WidgetsLuaTest, ScriptsFlyCoinsWithACallback) {
  runtime_.DoString(R"(
    landed = 0
    coin.flyTime = 0.3
    coin:Fly(40, 20, 0, 0, function() landed = landed + 1 end)
  )",
                    "widgets");
  Frames(5);
  EXPECT_EQ(Text("return tostring(landed)"), "1");
  EXPECT_EQ(coin_->transform().localPosition(), (engine::Vector3{40, 20, 0}));
  EXPECT_THROW(runtime_.DoString("coin.pointCount = 2^31", "widgets"), lua::Error);
}

TEST_F(WidgetsLuaTest, ColourShortcutFromScripts) {
  engine::Image& image = engine_.CreateGameObject("Picture").AddComponent<engine::Image>();
  runtime_.Globals().Set("picture", lua::ObjectValue(runtime_.state(), &image));
  runtime_.DoString(R"(
    done = false
    DoTweenHelper.TweenImageColor(picture, Color(1, 1, 1, 1), Color(0, 0, 0, 1), 0.2,
                                  function() done = true end)
  )",
                    "widgets");
  Frames(3);
  EXPECT_EQ(Text("return tostring(done)"), "true");
  EXPECT_EQ(image.color().r, 0.0F);
}

TEST_F(WidgetsLuaTest, ScriptsTweenTransformsAndRefuseBadValues) {
  engine::Transform& t = engine_.CreateGameObject("Mover").transform();
  runtime_.Globals().Set("mover", lua::ObjectValue(runtime_.state(), &t));
  runtime_.DoString(R"(
    done, updates = 0, 0
    tween = mover:DOLocalMove(Vector3(100, 0, 0), 0.4):SetEase("Linear"):SetLoops(2, "Yoyo")
        :OnComplete(function() done = done + 1 end)
    other = mover:DOScale(Vector3(2, 2, 2), 1):OnUpdate(function()
      updates = updates + 1
      other:Kill()
    end)
  )",
                    "widgets");
  Frames(2);  // 0.2 s: halfway out
  EXPECT_NEAR(t.localPosition().x, 50.0F, 1e-3F);
  Frames(8);
  EXPECT_EQ(Text("return done .. ' ' .. updates .. ' ' .. tostring(tween:IsActive())"),
            "1 1 false");
  EXPECT_NEAR(t.localPosition().x, 0.0F, 1e-3F);
  for (const char* bad : {"mover:DOLocalMove(Vector3(1, 1, 1), 1):SetLoops(2^31)",
                          "mover:DOLocalMove(Vector3(1, 1, 1), 1):SetEase('Sideways')",
                          "mover:DOLocalMove(Vector3(1, 1, 1), 1):SetLoops(2, 'Backwards')"}) {
    EXPECT_THROW(runtime_.DoString(bad, "widgets"), lua::Error) << bad;
  }
}

TEST_F(WidgetsLuaTest, ScriptsShowToastsAndTypeOnTheKeyboard) {
  engine::GameObject& object = engine_.CreateGameObject("Toast");
  Toast& toast = object.AddComponent<Toast>();
  engine::GameObject& label = engine_.CreateGameObject("Label");
  label.transform().SetParent(&object.transform(), false);
  engine::Text& text = label.AddComponent<engine::Text>();
  runtime_.Globals().Set("toast", lua::ObjectValue(runtime_.state(), &toast));
  runtime_.Globals().Set("label", lua::ObjectValue(runtime_.state(), &text));
  runtime_.DoString(R"(
    toast.messageText = label
    toast:ShowMessage("Level saved", 0.2)
    toast:ShowMessage("Level saved", 0.2)
    keyboard = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.Default, false, false, false,
                                        false, "Name")
    keyboard:Type("Ada")
    keyboard:Submit()
  )",
                    "widgets");
  EXPECT_EQ(text.text(), "Level saved");
  EXPECT_TRUE(toast.mToastInfoQueue.empty());
  EXPECT_EQ(Text("return keyboard.text .. ' ' .. tostring(keyboard.done) .. ' ' .. "
                 "keyboard.status .. ' ' .. tostring(TouchScreenKeyboard.visible)"),
            "Ada true 1 false");
  EXPECT_THAT(Text("return tostring(label.preferredWidth > 0)"), "true");
  Frames(13);
  EXPECT_EQ(text.text(), "");
  EXPECT_THROW(runtime_.DoString("keyboard.done = false", "widgets"), lua::Error);
}

}  // namespace
