/*
 * Runs Lua scripts against the full binding surface and checks their effect on the C++ objects,
 * and the reverse: callbacks written in Lua and fired by the engine. The fixture creates a pager
 * and a coin and publishes them as globals; tests that need more objects publish their own in the
 * same way. A script starts the work, the test steps the engine, and the result is read from the
 * C++ side or fetched with Text(). Values that do not fit, such as 2^31 for an int or an unknown
 * ease name, must surface as lua::Error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/binding_surface.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/grid_layout_group.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/scroll_rect.hpp"
#include "platform/engine/text.hpp"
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
  // The pager gets a separate child as its content, because that child's anchored position is what
  // moves when pages turn. The coin's two curves run straight from 0 to 1, so a flight ends
  // exactly at its target.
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
  // Returns the first result of the script as a string, which is why the scripts wrap booleans and
  // counts in tostring or join them with "..".
  std::string Text(const std::string& code) {
    return runtime_.DoString(code, "widgets").at(0).AsString();
  }
  // A frame here is 0.1 s, so the frame counts in the tests are tenths of a second.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.Step(0.1);
  }

  // Members are destroyed in reverse order: the Lua runtime first, then the engine, and the log
  // capture last.
  testing_support::LogCapture log_;
  engine::Engine engine_;
  lua::Runtime runtime_{BindingSurface()};
  PageScroll* scroll_ = nullptr;
  CoinFly* coin_ = nullptr;
};

// The callback is set before the jump so that it hears of it, and it must be called once, with the
// new index. Page 3 with items 250 wide puts the content at -3 * 250 = -750. 2^31 is one more than
// the largest 32-bit int, so the binding must refuse it instead of wrapping round.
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
  // 0.5 s covers the 0.3 s flight with frames to spare, so a callback that fired again on a later
  // frame would push the count past 1.
  Frames(5);
  EXPECT_EQ(Text("return tostring(landed)"), "1");
  EXPECT_EQ(coin_->transform().localPosition(), (engine::Vector3{40, 20, 0}));
  EXPECT_THROW(runtime_.DoString("coin.pointCount = 2^31", "widgets"), lua::Error);
}

// The tween lasts 0.2 s and three frames give 0.3 s, so by then the final colour is set exactly
// and the callback has run.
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

// The move goes out in 0.4 s and, with two Yoyo loops, comes back in another 0.4 s, so it ends at
// 0 and completes once, not once per loop. The second tween kills itself from its own update
// callback; the count of 1 shows that no update follows the kill. "other" is already assigned by
// then, because the callback first runs when the engine steps.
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
  // A loop count beyond a 32-bit int, an unknown ease and an unknown loop type.
  for (const char* bad : {"mover:DOLocalMove(Vector3(1, 1, 1), 1):SetLoops(2^31)",
                          "mover:DOLocalMove(Vector3(1, 1, 1), 1):SetEase('Sideways')",
                          "mover:DOLocalMove(Vector3(1, 1, 1), 1):SetLoops(2, 'Backwards')"}) {
    EXPECT_THROW(runtime_.DoString(bad, "widgets"), lua::Error) << bad;
  }
}

// The path starts from where the object stands, here the origin, so the first leg is 100 units
// along x and the second 100 along y.
TEST_F(WidgetsLuaTest, ScriptsTweenAlongPathsOfPoints) {
  engine::Transform& t = engine_.CreateGameObject("Mover").transform();
  runtime_.Globals().Set("mover", lua::ObjectValue(runtime_.state(), &t));
  runtime_.DoString(R"(
    points = Vector3List()
    points:Add(Vector3(100, 0, 0))
    points:Add(Vector3(100, 100, 0))
    tween = mover:DOLocalPath(points, 1, "Linear", "TopDown2D", 10):SetEase("Linear")
  )",
                    "widgets");
  // At constant speed along 200 units: the corner at half time, the end at the end.
  for (int i = 0; i < 5; ++i) engine_.Step(0.1);
  EXPECT_NEAR(t.localPosition().x, 100.0F, 1e-3F);
  EXPECT_NEAR(t.localPosition().y, 0.0F, 1e-3F);
  for (int i = 0; i < 6; ++i) engine_.Step(0.1);  // ten steps of 0.1 fall just short of 1
  EXPECT_EQ(t.localPosition(), (engine::Vector3{100, 100, 0}));
  EXPECT_EQ(Text("return tostring(tween:IsActive())"), "false");

  // Reuses the same points. The object already stands on the last of them, and having no parent it
  // has equal local and world positions.
  runtime_.DoString("curve = mover:DOPath(points, 0.5)", "widgets");  // Catmull-Rom, world
  for (int i = 0; i < 6; ++i) engine_.Step(0.1);
  EXPECT_EQ(t.position(), (engine::Vector3{100, 100, 0}));

  // Closed, from (100, 100): along +x to (200, 100), up to (200, 200) and home along the
  // diagonal, turned about z so that its x axis runs along the path.
  runtime_.DoString(R"(
    loop = Vector3List()
    loop:Add(Vector3(200, 100, 0))
    loop:Add(Vector3(200, 200, 0))
    mover:DOPath(loop, 1, "Linear", "Sidescroller2D", 10, true):SetEase("Linear"):SetLookAt(0.01)
  )",
                    "widgets");
  // The loop is 100 + 100 + 141 units long. On the first leg the path runs along +x, so the
  // object's right axis must point that way too.
  for (int i = 0; i < 2; ++i) engine_.Step(0.1);  // 68 of 341 units: on the first leg
  EXPECT_NEAR(t.right().x, 1.0F, 1e-4F);
  // 1.1 s in total, past the 1 s the loop takes, so the object is back where it started.
  for (int i = 0; i < 9; ++i) engine_.Step(0.1);
  EXPECT_NEAR(t.position().x, 100.0F, 1e-3F);
  EXPECT_NEAR(t.position().y, 100.0F, 1e-3F);

  // An unknown path type, an unknown path mode, and a list of 100001 well-formed points, refused
  // for its length.
  for (const char* bad :
       {"mover:DOPath(points, 1, 'Sideways')", "mover:DOLocalPath(points, 1, 'Linear', 'Up')",
        "local many = Vector3List() for i = 1, 100001 do many:Add(Vector3(i, 0, 0)) end "
        "mover:DOPath(many, 1)"}) {
    EXPECT_THROW(runtime_.DoString(bad, "widgets"), lua::Error) << bad;
  }
}

// Append places a tween at the end of the sequence, Join starts one together with the last
// appended, and Insert places one at a given time. The whole lasts 0.5 + 0.25 + 0.5 = 1.25 s; the
// inserted size tween lies inside that and does not lengthen it.
TEST_F(WidgetsLuaTest, ScriptsPlaceTweensOnOneSequence) {
  engine::GameObject& panel = engine_.CreateGameObject("Panel");
  auto& rect = panel.AddComponent<engine::RectTransform>();
  auto& picture = panel.AddComponent<engine::Image>();
  auto& label = engine_.CreateGameObject("Label").AddComponent<engine::Text>();
  engine::Transform& t = engine_.CreateGameObject("Mover").transform();
  runtime_.Globals().Set("mover", lua::ObjectValue(runtime_.state(), &t));
  runtime_.Globals().Set("rect", lua::ObjectValue(runtime_.state(), &rect));
  runtime_.Globals().Set("picture", lua::ObjectValue(runtime_.state(), &picture));
  runtime_.Globals().Set("label", lua::ObjectValue(runtime_.state(), &label));
  // 0 - 0.5 s the move, the fade and the colour; then 0.25 s of nothing; a callback at 0.75 s;
  // 0.75 - 1.25 s the anchored move; and from 0 the size, over 0.25 s.
  runtime_.DoString(R"(
    heard = {}
    seq = DOTween.Sequence()
        :Append(mover:DOLocalMove(Vector3(100, 0, 0), 0.5):SetEase("Linear"))
        :Join(picture:DOFade(0, 0.5):SetEase("Linear"))
        :Join(label:DOColor(Color(1, 0, 0, 1), 0.5):SetEase("Linear"))
        :AppendInterval(0.25)
        :AppendCallback(function() heard[#heard + 1] = "callback" end)
        :Append(rect:DOAnchorPos(Vector2(10, 20), 0.5):SetEase("Linear"))
        :Insert(0, rect:DOSizeDelta(Vector2(50, 50), 0.25):SetEase("Linear"))
    seq:OnComplete(function() heard[#heard + 1] = "complete" end)
  )",
                    "widgets");
  const auto heard = [this] { return Text("return table.concat(heard, ' ')"); };
  // Steps of 0.25 and 0.5 are exact in binary, so the times below are met exactly, unlike sums of
  // 0.1. At 0.25 s the first group is halfway and the size tween has just ended.
  engine_.Step(0.25);
  EXPECT_NEAR(t.localPosition().x, 50.0F, 1e-3F);
  EXPECT_NEAR(picture.color().a, 0.5F, 1e-3F);
  EXPECT_NEAR(label.color().g, 0.5F, 1e-3F);
  EXPECT_EQ(rect.sizeDelta, (engine::Vector2{50, 50}));
  // 0.5 s: the interval has begun and the callback is still 0.25 s away.
  engine_.Step(0.25);
  EXPECT_EQ(heard(), "");
  // This one step crosses the callback at 0.75 s and also carries the anchored move halfway, from
  // (0, 0) to (5, 10).
  engine_.Step(0.5);  // 1 s
  EXPECT_EQ(heard(), "callback");
  EXPECT_NEAR(rect.anchoredPosition.x, 5.0F, 1e-3F);
  EXPECT_NEAR(rect.anchoredPosition.y, 10.0F, 1e-3F);
  engine_.Step(0.25);
  EXPECT_EQ(heard(), "callback complete");
  EXPECT_EQ(rect.anchoredPosition, (engine::Vector2{10, 20}));
  // A tween already placed cannot be placed again.
  EXPECT_THROW(runtime_.DoString("local m = mover:DOLocalMove(Vector3(1, 1, 1), 1) "
                                 "DOTween.Sequence():Append(m) DOTween.Sequence():Append(m)",
                                 "widgets"),
               lua::Error);
}

// The toast has a text but no background or animator. The second ShowMessage repeats the message
// on screen, so it is dropped and the queue stays empty. The keyboard is driven by the script
// itself: Type fills in the text, and Submit marks it done and takes it off the screen.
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
  // No step has been taken yet, so the message is put up by ShowMessage itself.
  EXPECT_EQ(text.text(), "Level saved");
  EXPECT_TRUE(toast.mToastInfoQueue.empty());
  EXPECT_EQ(Text("return keyboard.text .. ' ' .. tostring(keyboard.done) .. ' ' .. "
                 "keyboard.status .. ' ' .. tostring(TouchScreenKeyboard.visible)"),
            "Ada true 1 false");
  EXPECT_THAT(Text("return tostring(label.preferredWidth > 0)"), "true");
  // 1.3 s, just past the 0.2 s of showing and the 1 s of hiding, after which the text is cleared.
  Frames(13);
  EXPECT_EQ(text.text(), "");
  // "done" can be read from a script but not assigned.
  EXPECT_THROW(runtime_.DoString("keyboard.done = false", "widgets"), lua::Error);
}

// A list 100 x 100 showing content 300 tall hung from its top, and a grid of two cells inside.
TEST_F(WidgetsLuaTest, ScriptsScrollListsAndRebuildLayouts) {
  engine::GameObject& list = engine_.CreateGameObject("List");
  list.transform().SetParent(&engine_.CreateGameObject("Screen").transform(), false);
  list.AddComponent<engine::RectTransform>().sizeDelta = {100, 100};
  auto& scroll = list.AddComponent<engine::ScrollRect>();
  engine::GameObject& items = engine_.CreateGameObject("Items");
  items.transform().SetParent(&list.transform(), false);
  auto& content = items.AddComponent<engine::RectTransform>();
  // Anchors and pivot all sit at the top centre, so anchoredPosition.y is the distance the content
  // has been scrolled up.
  content.anchorMin = content.anchorMax = content.pivot = {0.5F, 1.0F};
  content.sizeDelta = {100, 300};
  scroll.content = &content;
  auto& grid = items.AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {50, 50};
  // After the loop this points at the third cell. Two cells of 50 fill the width of 100, so the
  // third one opens the second row.
  engine::RectTransform* cell = nullptr;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& object = engine_.CreateGameObject("Cell");
    object.transform().SetParent(&items.transform(), false);
    cell = &object.AddComponent<engine::RectTransform>();
  }
  runtime_.Globals().Set("list", lua::ObjectValue(runtime_.state(), &scroll));
  runtime_.Globals().Set("cell", lua::ObjectValue(runtime_.state(), cell));
  // The content is 200 units taller than the list, so a position of 0.5 moves it by 100. The third
  // cell's centre lies one row and a half below the top: -(50 + 25) = -75. The forced rebuild
  // places the cells at once, as no frame is stepped here.
  EXPECT_EQ(Text(R"(
    list.verticalNormalizedPosition = 0.5
    LayoutRebuilder.ForceRebuildLayoutImmediate(list.content)
    return string.format("%g %g %g %d", list.verticalNormalizedPosition, list.content.anchoredPosition.y,
                         cell.anchoredPosition.y, list.movementType)
  )"),
            "0.5 100 -75 1");
  // Scripts see the movement type as a number, and 3 stands for no type.
  EXPECT_THROW(runtime_.DoString("list.movementType = 3", "widgets"), lua::Error);
}

}  // namespace
