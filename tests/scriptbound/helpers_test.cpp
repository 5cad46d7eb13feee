/*
 * Tests the small script components around the main behaviour: the removal callback, the per-draw
 * action, the two language components and the canvas rebuild diagnostic. The tests create an
 * object, let frames pass and then read either the Lua Journal table, where scripts note the calls
 * they receive, or the captured log. Where a component holds a callback, the registry count is
 * taken before and after as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/game_object.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/text.hpp"
#include "scriptbound/language_content.hpp"
#include "scriptbound/language_image_content.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound/lua_binding_cycle.hpp"
#include "scriptbound/lua_unit_test.hpp"
#include "scriptbound_fixture.hpp"

namespace scriptbound_testing {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Joins the entries inside Lua, so one string comparison checks both which calls came and their
// order. An empty Journal gives empty text.
std::string JournalText(lua::Runtime& runtime) {
  return runtime.DoString("return table.concat(Journal, ',')", "journal")[0].AsString();
}

TEST_F(ScriptboundTest, BindingCycleTellsTheScriptOnceWhenItsObjectGoesAndLetsGoOfTheCallback) {
  engine::GameObject& coin = engine.CreateGameObject("Coin");
  const int before = RegistryReferences(*runtime);
  runtime->SetGlobal("Coin", Handle(coin.AddComponent<LuaBehaviour>()));
  runtime->DoString(R"(
    local cycle = Coin.gameObject:AddComponent("LuaBindingCycle")
    cycle.OnRemove = function() Journal[#Journal + 1] = "removed" end
    Coin = nil
  )",
                    "cycle");
  // The stored callback must raise the count first; only then does the equal count at the end show
  // that it was released.
  EXPECT_GT(RegistryReferences(*runtime), before);
  engine.Destroy(&coin);
  Frames(1);
  EXPECT_EQ(JournalText(*runtime), "removed");
  EXPECT_EQ(RegistryReferences(*runtime), before);
}

TEST_F(ScriptboundTest, ReadingOnRemoveIsAScriptError) {
  runtime->SetGlobal("C", Handle(engine.CreateGameObject().AddComponent<LuaBindingCycle>()));
  // The property can be assigned from a script but not read back, and the attempt surfaces in C++
  // as lua::Error.
  EXPECT_THROW(runtime->DoString("return C.OnRemove", "read"), lua::Error);
}

TEST_F(ScriptboundTest, UnitTestRunsItsActionOnEveryDrawnFrameAndSaysWhenItGoes) {
  engine::GameObject& panel = engine.CreateGameObject("Debug");
  auto& unit = panel.AddComponent<LuaUnitTest>();
  int draws = 0;
  unit.Register([&] { ++draws; });
  // With an interval of 2 one frame in two is drawn, so the four frames below run the action
  // twice. An action tied to updates would run four times.
  engine.set_renderFrameInterval(2);
  Frames(4);
  EXPECT_EQ(draws, 2);
  engine.Destroy(&panel);
  Frames(1);
  EXPECT_TRUE(log.Contains("OnDestroy  LuaUnitTest"));
}

TEST_F(ScriptboundTest, LanguageContentTakesOnlyAwakeStartAndDestroy) {
  // The script offers every hook, so a call to any of the unwanted ones would show up in the
  // Journal instead of passing unnoticed.
  scripts["Assets/LuaScripts/LanguageContent.lua.txt"] = R"(
    local M = {}
    local function note(name) return function() Journal[#Journal + 1] = name end end
    function M.awake(self) Journal[#Journal + 1] = "awake " .. self.id .. self.index_id end
    M.enable, M.start, M.update, M.disable = note("enable"), note("start"), note("update"),
      note("disable")
    M.__destroy, M.destroy, M.dismiss = note("__destroy"), note("destroy"), note("dismiss")
    return M
  )";
  engine::GameObject& title = Instantiate(
      {{"name", "Title"},
       {"components",
        {{{"type", "Text"}},
         {{"type", "LanguageContent"},
          {"fields", {{"id", "shop_title"}, {"index_id", 3}, {"text", {{"ref", ""}}}}}}}}});
  auto* content = title.GetComponent<LanguageContent>();
  EXPECT_TRUE(content->mandateContent);
  EXPECT_EQ(content->id, "shop_title");
  EXPECT_EQ(content->text.Get(), title.GetComponent<engine::Text>());
  // Two frames give update a chance to be called, which makes its absence from the Journal
  // meaningful.
  Frames(2);
  engine.Destroy(&title);
  Frames(1);
  // The first entry is id followed by index_id, "shop_title" and 3, so both fields had been filled
  // in by the time awake ran.
  EXPECT_EQ(JournalText(*runtime), "awake shop_title3,start,destroy");
}

TEST_F(ScriptboundTest, ALanguageContentThatFailsLogsTheObjectAndTheFailure) {
  Instantiate({{"name", "Title"}, {"components", {{{"type", "LanguageContent"}}}}});
  // Exactly two errors are expected, in this order: the object's name alone, then the failure
  // text.
  EXPECT_THAT(Errors(), ElementsAre("Title", HasSubstr("LuaBehaivour Initialize:")));
}

TEST_F(ScriptboundTest, ResettingAnImageContentPointsItsBehaviourAtTheImageScript) {
  engine::GameObject& icon = engine.CreateGameObject("Icon");
  // The object is deactivated before the components are added, since the behaviour has no script
  // path until Reset writes one.
  icon.SetActive(false);
  auto& behaviour = icon.AddComponent<LuaBehaviour>();
  auto& image = icon.AddComponent<LanguageImageContent>();
  image.Reset();
  EXPECT_EQ(behaviour.scriptPath, "Assets/LuaScripts/util/LanguageImageContent.lua.txt");
}

TEST_F(ScriptboundTest, RebuildDiagnosticNamesEachElementAndItsCanvasWhileItWaits) {
  engine::GameObject& canvas =
      Instantiate({{"name", "HomeCanvas"},
                   {"components", {{{"type", "Canvas"}}, {{"type", "RebuildBehaviourScript"}}}},
                   {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}});
  engine::Text* label = canvas.transform().Find("Label")->gameObject().GetComponent<engine::Text>();
  engine.Step(1.0 / 60);
  // The message says that Label causes a mesh rebuild of HomeCanvas. The first build of the label
  // reports it twice.
  EXPECT_EQ(log.Count(engine::LogType::Info, "Label引起HomeCanvas网格重建"), 2);
  log.Clear();
  engine.Step(1.0 / 60);
  // Nothing changed since the last step, so no rebuild is waiting and the diagnostic stays silent.
  EXPECT_THAT(log.messages(), IsEmpty());
  label->set_text("Shop");
  // Both changes happen before the same step, and the label is still reported twice, just as for
  // its first build.
  label->SetVerticesDirty();
  engine.Step(1.0 / 60);
  EXPECT_EQ(log.Count(engine::LogType::Info, "Label引起HomeCanvas网格重建"), 2);
  const auto entries = log.entries();
  ASSERT_FALSE(entries.empty());
  // The log was cleared before the change, so the first entry belongs to the latest rebuild. Its
  // context is the label's transform, not the text component or the canvas.
  EXPECT_EQ(entries.front().contextId, label->transform().GetInstanceID());
}

}  // namespace
}  // namespace scriptbound_testing
