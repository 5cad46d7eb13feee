/*
 * Exercises LuaBehaviour through scripts placed in the fixture's script map: binding, hook order,
 * failures, named values, rebinding and release. A test stores its script under kPath,
 * instantiates a template that names that path, and steps frames where hooks need them. Awake runs
 * inside Instantiate, so the script must be in the map by then. Results come back through Lua
 * globals, the journal, the log, the list of released templates and the count of registry
 * references, which shows whether a binding let go of its handles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/game_object.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound_fixture.hpp"

namespace scriptbound_testing {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kPath = "Assets/LuaScripts/ui/panel.lua.txt";

json BehaviourTemplate(const std::string& name, json fields = json::object()) {
  // Set last, so it replaces a scriptPath passed in. A null json, such as the one an empty pair of
  // braces makes, turns into an object at this assignment.
  fields["scriptPath"] = kPath;
  return {{"name", name}, {"components", {{{"type", "LuaBehaviour"}, {"fields", fields}}}}};
}

class LuaBehaviourTest : public ScriptboundTest {};

TEST_F(LuaBehaviourTest, HooksFollowTheWholeLifeOfTheObjectInTheEnginesOrder) {
  scripts[kPath] = JournalScript("Panel");
  engine::GameObject& panel = Instantiate(BehaviourTemplate("Panel"));
  Frames(2);
  engine.Destroy(&panel);
  Frames(1);
  // Two frames give two updates. The frame after Destroy adds no third one, only the three closing
  // hooks, with disable first.
  EXPECT_THAT(Journal(),
              ElementsAre("Panel.awake", "Panel.enable", "Panel.start", "Panel.update",
                          "Panel.update", "Panel.disable", "Panel.__destroy", "Panel.destroy"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(LuaBehaviourTest, EveryHookGetsTheComponentAndTheScriptSeesItAsTarget) {
  scripts[kPath] = R"(
    local M = {}
    function M.awake(self)
      _G.Same = rawequal(self, target) and self:GetMetatable() == M
      _G.Chunk = debug.getinfo(1, "S").short_src
    end
    return M
  )";
  Instantiate(BehaviourTemplate("Panel"));
  // No frame has been stepped, so these globals can only come from awake running during
  // Instantiate.
  EXPECT_EQ(Global("Same"), "true");
  // Lua shows a chunk name as bare text only if it was given with a leading = or @; otherwise
  // short_src would read [string "..."].
  EXPECT_EQ(Global("Chunk"), "LuaBehaviour(Panel)");
}

struct BadScript {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  const char* script;  // null: there is no script of that name
  // Text that must occur in the second logged error, the one after the object's name.
  const char* failure;
};

class BadScriptTest : public LuaBehaviourTest, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScriptTest, LeavesTheBehaviourInertWithTheObjectNameAndTheFailureLogged) {
  // For a null script the map gets no entry, so the path leads to nothing.
  if (GetParam().script != nullptr) scripts[kPath] = GetParam().script;
  // Taken before the instance exists, so a failed binding that kept its environment or table would
  // show as a higher count at the end.
  const int before = RegistryReferences(*runtime);
  engine::GameObject& panel = Instantiate(BehaviourTemplate("Panel"));
  Frames(2);
  auto* behaviour = panel.GetComponent<LuaBehaviour>();
  EXPECT_FALSE(behaviour->GetMetatable().IsValid());
  EXPECT_FALSE(behaviour->scriptEnv().IsValid());
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2U) << ::testing::PrintToString(log.messages());
  EXPECT_EQ(errors[0], "Panel");
  EXPECT_THAT(errors[1], HasSubstr("LuaBehaivour Initialize:"));
  EXPECT_THAT(errors[1], HasSubstr(GetParam().failure));
  // The TwoResults script does have an awake function that sets Called, so this shows that no hook
  // of a rejected script runs.
  EXPECT_THAT(Global("Called"), IsEmpty());
  EXPECT_EQ(RegistryReferences(*runtime), before);
}

// Together the cases mark out what binds: the script exists, runs without error and returns
// exactly one value, a table in which a hook such as awake is a function. TwoResults fails on the
// count alone, since its first value would do by itself.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScriptTest,
    ::testing::Values(BadScript{"TwoResults", "return {awake = function() _G.Called = 1 end}, {}",
                                "returned 2 value(s)"},
                      BadScript{"ANumber", "return 42", "the first a number"},
                      BadScript{"Nothing", "local x = 1", "returned 0 value(s)"},
                      BadScript{"AnError", "error('broken panel')", "broken panel"},
                      BadScript{"AHookThatIsNoFunction", "return {awake = 1}", "awake is a number"},
                      BadScript{"Missing", nullptr, "could not be loaded"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(LuaBehaviourTest, ABehaviourMadeBeforeTheRuntimeFailsToBindAndSaysSo) {
  scripts[kPath] = JournalScript("Panel");
  // The runtime goes before the template is instantiated, so awake finds none. The frame stepped
  // afterwards must add no further error to the two expected.
  runtime.reset();
  engine::GameObject& panel = Instantiate(BehaviourTemplate("Early"));
  Frames(1);
  EXPECT_THAT(Errors(), ElementsAre("Early", HasSubstr("LuaBehaivour Initialize:there is no script "
                                                       "runtime yet")));
  EXPECT_FALSE(panel.GetComponent<LuaBehaviour>()->GetMetatable().IsValid());
}

TEST_F(LuaBehaviourTest, NamedValuesAreCopiedUnderTheirTrimmedNamesAndBlankNamesAreSkipped) {
  scripts[kPath] = "return {}";
  engine::GameObject& panel = Instantiate({{"name", "Panel"},
                                           {"components",
                                            {{{"type", "LuaBehaviour"},
                                              {"fields",
                                               {{"scriptPath", kPath},
                                                {"variables",
                                                 {{{"name", "  speed "}, {"value", 2.5}},
                                                  {{"name", "count"}, {"value", 3}},
                                                  {{"name", "   "}, {"value", "lost"}},
                                                  {{"name", ""}, {"value", "lost too"}},
                                                  {{"name", "title"}, {"value", "hello"}},
                                                  {{"name", "on"}, {"value", true}},
                                                  {{"name", "tint"}, {"color", {1, 0.5, 0, 1}}},
                                                  {{"name", "offset"}, {"vector", {0, 2, 0}}},
                                                  {{"name", "child"}, {"ref", "Child"}}}}}}}}},
                                           {"children", {{{"name", "Child"}}}}});
  // The bound table is put in a global so that one chunk can inspect it from Lua, where the
  // integer and float subtypes are visible.
  runtime->SetGlobal("T", panel.GetComponent<LuaBehaviour>()->GetMetatable());
  const auto results = runtime->DoString(R"(
    local keys = {}
    for key in pairs(T) do keys[#keys + 1] = key end
    table.sort(keys)
    return table.concat(keys, ","), T.speed, math.type(T.count), T.title, T.on, T.tint.g,
      T.offset.y, T.child.name
  )",
                                         "check");
  // Nine entries give seven keys: the name of three spaces trims to nothing and is skipped like
  // the empty one, and "  speed " arrives as speed. The script sorts the keys because pairs
  // promises no order.
  EXPECT_EQ(results[0].AsString(), "child,count,offset,on,speed,tint,title");
  EXPECT_EQ(results[1].AsNumber(), 2.5);
  EXPECT_EQ(results[2].AsString(), "integer");
  EXPECT_EQ(results[3].AsString(), "hello");
  EXPECT_TRUE(results[4].AsBoolean()) << "T.on";
  EXPECT_FLOAT_EQ(static_cast<float>(results[5].AsNumber()), 0.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(results[6].AsNumber()), 2.0F);
  EXPECT_EQ(results[7].AsString(), "Child");
}

TEST_F(LuaBehaviourTest, AFailingHookReachesTheEngineAndTheBehaviourKeepsItsHooks) {
  scripts[kPath] = R"(
    _G.Updates = 0
    return { update = function() _G.Updates = _G.Updates + 1; error("update broke") end }
  )";
  Instantiate(BehaviourTemplate("Panel"));
  Frames(3);
  // Three frames, three calls and three logged exceptions: an error in one update does not stop
  // the next.
  EXPECT_EQ(Global("Updates"), "3");
  EXPECT_EQ(log.Count(engine::LogType::Exception, "update broke"), 3);
}

TEST_F(LuaBehaviourTest, DismissCallsDismissAndThenDestroysTheObject) {
  scripts[kPath] = JournalScript("Panel");
  engine::GameObject& panel = Instantiate(BehaviourTemplate("Panel"));
  runtime->SetGlobal("P",
                     lua::Value(panel.GetComponent<LuaBehaviour>()->scriptEnv().Get("target")));
  // Emptying the journal first drops the entries from awake and enable, so only the closing hooks
  // are compared. No frame has run yet, so start has not been called.
  runtime->DoString("Journal = {}; P:Dismiss()", "dismiss");
  // Asked before the next frame: the object already counts as dead when Dismiss returns, and the
  // reference is not used after that.
  EXPECT_FALSE(panel.IsAlive());
  Frames(1);
  EXPECT_THAT(Journal(),
              ElementsAre("Panel.dismiss", "Panel.disable", "Panel.__destroy", "Panel.destroy"));
}

TEST_F(LuaBehaviourTest, DestructionReleasesTheTemplateItCameFromOnce) {
  scripts[kPath] = "return {}";
  engine::GameObject& kept = Instantiate(BehaviourTemplate("Kept"));
  engine::GameObject& made = Instantiate(BehaviourTemplate("Made"));
  made.GetComponent<LuaBehaviour>()->SetResPath("Assets/Art/UIPrefab/Made/Made.prefab");
  // Both objects are destroyed but only this one was given a resource path, so a single release
  // also shows that an object without a path releases nothing.
  engine.Destroy(&made);
  engine.Destroy(&kept);
  Frames(1);
  EXPECT_THAT(released, ElementsAre("Assets/Art/UIPrefab/Made/Made.prefab"));
}

TEST_F(LuaBehaviourTest, AFailingDestroyHookReachesTheEngineAndStillLetsGoOfEverything) {
  scripts[kPath] = "return { __destroy = function() error('cleanup broke') end }";
  // Counted before the instance exists, so equality at the end means the environment, the table
  // and the hooks were let go despite the error.
  const int before = RegistryReferences(*runtime);
  engine::GameObject& panel = Instantiate(BehaviourTemplate("Panel"));
  panel.GetComponent<LuaBehaviour>()->SetResPath("Assets/Art/UIPrefab/Panel/Panel.prefab");
  engine.Destroy(&panel);
  Frames(1);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "cleanup broke"), 1);
  EXPECT_EQ(RegistryReferences(*runtime), before);
  EXPECT_THAT(released, ElementsAre("Assets/Art/UIPrefab/Panel/Panel.prefab"));
}

TEST_F(LuaBehaviourTest, InitializeAgainBindsTheNewScriptInAFreshEnvironment) {
  scripts[kPath] = "_G.Env1 = _ENV; return { name = 'first' }";
  scripts["Assets/LuaScripts/ui/other.lua.txt"] = "_G.Env2 = _ENV; return { name = 'second' }";
  engine::GameObject& panel = Instantiate(BehaviourTemplate("Panel"));
  auto* behaviour = panel.GetComponent<LuaBehaviour>();
  // Counted with the first script bound. The same number after the second Initialize means that
  // the first binding's handles were released and not added to.
  const int bound = RegistryReferences(*runtime);
  behaviour->scriptPath = "Assets/LuaScripts/ui/other.lua.txt";
  behaviour->Initialize();
  EXPECT_EQ(behaviour->GetMetatable().Get("name").AsString(), "second");
  // Each script saved its own _ENV in a global, so the two environments can be compared after the
  // first is no longer bound.
  EXPECT_TRUE(runtime->DoString("return Env1 ~= Env2", "envs")[0].AsBoolean());
  EXPECT_EQ(RegistryReferences(*runtime), bound);
}

TEST_F(LuaBehaviourTest, ScriptsReadAndReplaceTheNamedValuesThenBindAgain) {
  scripts[kPath] = "return {}";
  engine::GameObject& panel = Instantiate(BehaviourTemplate(
      "Panel",
      {{"variables", {{{"name", "speed"}, {"value", 2}}, {{"name", "me"}, {"ref", ""}}}}}));
  // The script edits the list in steps: it changes an entry, puts it back with Set, assigns the
  // list to P.variables and calls Initialize, and only then reads the new table. Indexes count
  // from 0, unlike Lua's own tables.
  runtime->SetGlobal("P", Handle(*panel.GetComponent<LuaBehaviour>()));
  const auto results = runtime->DoString(R"(
    local list = P.variables
    local speed, me = list:Get(0), list:Get(1)
    local tint = ScriptVariable()
    tint.name, tint.value = " tint ", Color(1, 0, 0, 1)
    list:Add(tint)
    speed.value = "fast"
    list:Set(0, speed)
    P.variables = list
    P:Initialize()
    local t = P:GetMetatable()
    return list.Count, me.value.name, t.speed, t.tint.r, t.me == P.gameObject
  )",
                                         "variables");
  // Two entries from the template and the added tint make three. The name " tint " is trimmed on
  // binding, which is why t.tint finds it.
  EXPECT_EQ(results[0].AsInteger(), 3);
  EXPECT_EQ(results[1].AsString(), "Panel");
  EXPECT_EQ(results[2].AsString(), "fast");
  EXPECT_EQ(results[3].AsNumber(), 1);
  EXPECT_TRUE(results[4].AsBoolean()) << "t.me == P.gameObject";
  // The table is refused at the assignment itself, before any list or binding is involved.
  EXPECT_THROW(runtime->DoString("local v = ScriptVariable() v.value = {}", "table"), lua::Error);
}

// What a script assigns to a named value is what it reads back: each kind as itself, numbers
// with their subtype, colours and vectors as copies, objects as the same handle.
struct ValueCase {
  const char* name;
  // Pasted into the script as Lua source, so a string needs its own quotes, as in 'fast'.
  const char* assigned;
  const char* readBack;  // a Lua expression over v, turned into text
  const char* text;
};

class ScriptVariableValue : public LuaBehaviourTest,
                            public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ScriptVariableValue, ReadsBackAsAssigned) {
  scripts[kPath] = "return {}";
  engine::GameObject& panel = Instantiate(BehaviourTemplate("Panel", {}));
  runtime->SetGlobal("P", Handle(*panel.GetComponent<LuaBehaviour>()));
  // For wholeFloat the chunk assigns 2.0 to v.value and returns tostring(math.type(v.value) .. ' '
  // .. v.value), which gives "float 2.0". The read expression sits inside tostring, so it must be
  // a single expression.
  const auto read =
      runtime->DoString(std::string("local v = ScriptVariable()\nv.value = ") +
                            GetParam().assigned + "\nreturn tostring(" + GetParam().readBack + ")",
                        "value");
  ASSERT_EQ(read.size(), 1U);
  EXPECT_EQ(read[0].AsString(), GetParam().text);
}

// The fractions 0.5 and 0.25 are exact in binary, so their text does not depend on the precision
// they are stored in. The copy case sets y to 9 on one value read back and then reads again,
// expecting 2.0; it wraps those statements in a function to make them one expression.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScriptVariableValue,
    ::testing::Values(
        ValueCase{"nil", "nil", "v.value", "nil"},
        ValueCase{"boolean", "false", "v.value", "false"},
        ValueCase{"integer", "7", "math.type(v.value) .. ' ' .. v.value", "integer 7"},
        ValueCase{"wholeFloat", "2.0", "math.type(v.value) .. ' ' .. v.value", "float 2.0"},
        ValueCase{"float", "0.25", "v.value", "0.25"},
        ValueCase{"string", "'fast'", "v.value", "fast"},
        ValueCase{"color", "Color(0.5, 0, 0, 1)", "v.value.r", "0.5"},
        ValueCase{"vector", "Vector3(1, 2, 3)", "v.value.y", "2.0"},
        ValueCase{"copy", "Vector3(1, 2, 3)",
                  "(function() local a = v.value; a.y = 9; "
                  "return v.value.y end)()",
                  "2.0"},
        ValueCase{"object", "P.gameObject", "v.value == P.gameObject", "true"}),
    [](const ::testing::TestParamInfo<ValueCase>& kind) { return std::string(kind.param.name); });

TEST_F(LuaBehaviourTest, ANamedValueRefusesWhatItCannotHold) {
  for (const char* value : {"{}", "print"}) {
    try {
      runtime->DoString(std::string("local v = ScriptVariable() v.value = ") + value, "refused");
      // Reached only if the assignment did not throw. The failure is not fatal, so the loop still
      // tries the next value.
      ADD_FAILURE() << value << " was taken";
    } catch (const lua::Error& error) {
      // The text stops after "got " because what follows depends on the refused value; the
      // streamed value tells which one failed.
      EXPECT_THAT(error.what(), HasSubstr("boolean, number, string, Color, Vector3 or Object "
                                          "expected, got "))
          << value;
    }
  }
}

}  // namespace
}  // namespace scriptbound_testing
