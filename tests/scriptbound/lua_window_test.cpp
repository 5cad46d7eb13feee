/*
 * Runs a window component against a real engine and Lua runtime to pin how it opens, plays its
 * close animation and goes away. The tests build a JSON template, instantiate it, usually dismiss
 * or hide the window, and read the order of script hooks from the Lua list Journal. The script has
 * to be in `scripts` before the object is made, because binding loads it from there by path.
 * Dismiss only marks the object dead; the disable and destroy hooks of a dismissed window follow
 * when a frame is stepped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/animator.hpp"
#include "platform/engine/game_object.hpp"
#include "scriptbound/lua_window.hpp"
#include "scriptbound_fixture.hpp"

namespace scriptbound_testing {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Key into the fixture's `scripts` and the scriptPath of the template; the two must agree or the
// window finds no script.
constexpr const char* kPath = "Assets/LuaScripts/ui/window.lua.txt";

// A window with an animator whose controller has the given clips ({name, length}).
json WindowTemplate(const json& clips, bool closeAnimator = true) {
  // Starts as an explicit array so that a window without clips gets an empty list and not a JSON
  // null.
  json controllerClips = json::array();
  // Clips are pairs read by position. Callers wrap them in json::array because a bare
  // {{"Window_On", 0.5}} would be read as an object with one key.
  for (const auto& clip : clips)
    controllerClips.push_back({{"name", clip[0]}, {"length", clip[1]}});
  return {
      {"name", "Window"},
      {"components",
       {{{"type", "Animator"}, {"fields", {{"controller", {{"animationClips", controllerClips}}}}}},
        {{"type", "LuaWindow"},
         {"fields",
          {{"scriptPath", kPath},
           {"openAnimator", true},
           {"closeAnimator", closeAnimator},
           {"mAnimator", {{"ref", ""}}}}}}}}};
}

class LuaWindowTest : public ScriptboundTest {
 protected:
  LuaWindowTest() {
    scripts[kPath] = R"(
      local M = {}
      function M.dismiss(self) Journal[#Journal + 1] = "dismiss" end
      function M.disable(self) Journal[#Journal + 1] = "disable" end
      function M.destroy(self) Journal[#Journal + 1] = "destroy" end
      return M
    )";
  }

  LuaWindow& Window(engine::GameObject& object) { return *object.GetComponent<LuaWindow>(); }
  // Dismiss with a callback that notes whether the window's object was still alive.
  void DismissNoting(engine::GameObject& object) {
    // A weak reference is captured by value, since a plain reference could not be tested once the
    // object has gone. It is evaluated when the callback runs, not when Dismiss is called.
    const engine::WeakRef<engine::GameObject> ref(&object);
    Window(object).Dismiss([this, ref] {
      runtime->DoString(
          std::string("Journal[#Journal + 1] = 'callback ") + (ref ? "alive" : "gone") + "'",
          "note");
    });
  }
};

TEST_F(LuaWindowTest, EnablingOpensTheAnimator) {
  engine::GameObject& window = Instantiate(WindowTemplate(json::array()));
  EXPECT_TRUE(window.GetComponent<engine::Animator>()->GetBool("On"));
}

TEST_F(LuaWindowTest, WithoutAWindowOffClipDismissClosesAtOnceAndCallsBackBeforeTheObjectGoes) {
  engine::GameObject& window = Instantiate(WindowTemplate(json::array({{"Window_On", 0.5}})));
  DismissNoting(window);
  // Asked before any frame runs, while the reference can still be used. The disable and destroy
  // entries come from the frame below.
  EXPECT_FALSE(window.IsAlive());
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("dismiss", "callback alive", "disable", "destroy"));
}

TEST_F(LuaWindowTest, AClipOfLengthZeroOrNoCloseAnimatorAlsoClosesAtOnce) {
  engine::GameObject& zero = Instantiate(WindowTemplate(json::array({{"Window_Off", 0}})));
  engine::GameObject& off = Instantiate(WindowTemplate(json::array({{"Window_Off", 0.5}}), false));
  // Two separate reasons for having no animation to wait for: `zero` has the clip but with length
  // 0, `off` has a 0.5 second clip but its closeAnimator is false. Neither needs a frame to be
  // closed.
  Window(zero).Dismiss();
  Window(off).Dismiss();
  EXPECT_FALSE(zero.IsAlive());
  EXPECT_FALSE(off.IsAlive());
}

TEST_F(LuaWindowTest, TheCloseAnimationPlaysForTheClipsLengthBeforeTheWindowCloses) {
  engine::GameObject& window = Instantiate(WindowTemplate(json::array({{"Window_Off", 0.5}})));
  DismissNoting(window);
  EXPECT_FALSE(window.GetComponent<engine::Animator>()->GetBool("On"));
  // 20 frames of 0.02 make 0.4 seconds, short of the clip's 0.5, so the window lives and not even
  // the dismiss hook has run. The next 10 frames bring the total to 0.6.
  Frames(20, 0.02);
  EXPECT_TRUE(window.IsAlive());
  EXPECT_THAT(Journal(), ::testing::IsEmpty());
  // Taken while the object is alive, because the later frames destroy it and `window` must not be
  // used after them.
  const engine::WeakRef<engine::GameObject> ref(&window);
  Frames(10, 0.02);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_THAT(Journal(), ElementsAre("dismiss", "callback alive", "disable", "destroy"));
}

TEST_F(LuaWindowTest, AWindowHiddenDuringItsCloseFinishesClosingAtOnceAndCallsBackOnce) {
  engine::GameObject& window = Instantiate(WindowTemplate(json::array({{"Window_Off", 0.5}})));
  DismissNoting(window);
  // Hiding fires disable first, so here it comes ahead of dismiss, unlike in a normal close. The
  // 40 frames that follow cover 0.8 seconds, past the 0.5 second clip, and would expose a second
  // callback from the interrupted wait.
  window.SetActive(false);
  EXPECT_FALSE(window.IsAlive());
  Frames(40, 0.02);
  EXPECT_THAT(Journal(), ElementsAre("disable", "dismiss", "callback alive", "destroy"));
}

TEST_F(LuaWindowTest, AWindowReleasesTheTemplateItCameFromAsABehaviourDoes) {
  engine::GameObject& window = Instantiate(WindowTemplate(json::array()));
  Window(window).SetResPath("Assets/Art/UIPrefab/Shop/Shop.prefab");
  Window(window).Dismiss();
  Frames(1);
  EXPECT_THAT(released, ElementsAre("Assets/Art/UIPrefab/Shop/Shop.prefab"));
}

TEST_F(LuaWindowTest, AFailedBindingLogsOneLine) {
  // Replaces the fixture's script before the window is made; a number where the script table
  // belongs makes the binding fail.
  scripts[kPath] = "return 1, 2";
  Instantiate(WindowTemplate(json::array()));
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("LuaWindow Initialize:")));
}

TEST_F(LuaWindowTest, ScriptsDismissWithACallbackOfTheirOwn) {
  engine::GameObject& window = Instantiate(WindowTemplate(json::array()));
  // The script environment's `target` is the component as Lua sees it. Putting it in a global lets
  // a chunk outside the window's script call Dismiss. No frame is stepped, so disable and destroy
  // are not in the list yet.
  runtime->SetGlobal("W", Window(window).scriptEnv().Get("target"));
  runtime->DoString("W:Dismiss(function() Journal[#Journal + 1] = 'script callback' end)", "d");
  EXPECT_THAT(Journal(), ElementsAre("dismiss", "script callback"));
}

}  // namespace
}  // namespace scriptbound_testing
