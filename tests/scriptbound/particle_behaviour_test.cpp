/*
 * Tests ParticleBehaviour, a component that hands its values to a Lua script as a table named
 * `data`. The fixture registers a small script under the component's default path, and Emitter
 * instantiates an object carrying the component with chosen fields. Scripts leave what they saw in
 * the globals Chunk, Data, M and Journal, and the tests read these back through the runtime. A
 * script must be in `scripts` before the object is made, because binding loads it then.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "scriptbound/particle_behaviour.hpp"
#include "scriptbound_fixture.hpp"

namespace scriptbound_testing {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kPath = "Assets/LuaScripts/effect/ParticleSystem.lua.txt";

class ParticleBehaviourTest : public ScriptboundTest {
 protected:
  ParticleBehaviourTest() {
    // awake runs once `data` is already on the module, so it can publish the table and the chunk's
    // short name as globals. restart appends maxParticles to its journal line, which shows which
    // data the script had at that moment.
    scripts[kPath] = R"(
      local M = {}
      function M.awake(self) _G.Chunk = debug.getinfo(1, "S").short_src; _G.Data = M.data end
      function M.destroy(self) Journal[#Journal + 1] = "destroy" end
      function M.restart(self) Journal[#Journal + 1] = "restart " .. M.data.maxParticles end
      return M
    )";
  }
  engine::GameObject& Emitter(const json& fields) {
    return Instantiate({{"name", "Sparks"},
                        {"components", {{{"type", "ParticleBehaviour"}, {"fields", fields}}}}});
  }
};

TEST_F(ParticleBehaviourTest, ANewComponentHasTheEditorsDefaults) {
  const ParticleBehaviour defaults;
  // PsdNames and Variables are parallel arrays, so a name's index is also its value's index. An
  // unknown name gives -1, which differs from every value expected below and so fails the check.
  const auto value = [&](std::string_view name) {
    for (std::size_t i = 0; i < ParticleBehaviour::kNameCount; ++i) {
      if (ParticleBehaviour::PsdNames[i] == name) return defaults.Variables[i];
    }
    return -1.0F;
  };
  EXPECT_EQ(ParticleBehaviour::PsdNames.front(), "emitterType");
  EXPECT_EQ(ParticleBehaviour::PsdNames.back(), "shape");
  EXPECT_EQ(value("emitterType"), 0);
  EXPECT_EQ(value("maxParticles"), 1000);
  EXPECT_EQ(value("frequency"), 1);
  EXPECT_EQ(value("sourcePositionVariancey"), 2);
  EXPECT_EQ(value("angleVariance"), -90);
  EXPECT_EQ(value("emissionNumberVariance"), 10);
  EXPECT_EQ(value("shape"), 3);
  EXPECT_EQ(value("rotationY"), 0);
  EXPECT_EQ(defaults.scriptPath, kPath);
}

TEST_F(ParticleBehaviourTest, TheScriptGetsEveryValueByNameWithTheListsAndTheLooks) {
  Emitter({{"BrustTime", {0.5, 1}},
           {"BrustCount", {3}},
           {"Material", "UIParticle"},
           {"GradientColor", {{"colorKeys", {{{"color", {1, 0, 0}}, {"time", 0}}}}}}});
  // The chunk name is the asset path without its "Assets/LuaScripts/" prefix, so script errors
  // show the shorter path.
  EXPECT_EQ(Global("Chunk"), "effect/ParticleSystem.lua.txt");
  // BrustCycles is not among the fields and must still arrive as an empty list, as `#` on nil
  // would raise an error. The gradient has one red key at time 0, so evaluating it at 0.5 still
  // gives a red part of 1.
  const auto results = runtime->DoString(R"(
    return Data.maxParticles, Data.angle, Data.shape, #Data.BrustTime, Data.BrustTime[2],
      #Data.BrustCount, #Data.BrustCycles, Data.material.name, Data.gradientColor:Evaluate(0.5).r
  )",
                                         "data");
  EXPECT_EQ(results[0].AsNumber(), 1000);
  EXPECT_EQ(results[1].AsNumber(), -90);
  EXPECT_EQ(results[2].AsNumber(), 3);
  EXPECT_EQ(results[3].AsInteger(), 2);
  EXPECT_EQ(results[4].AsNumber(), 1);
  EXPECT_EQ(results[5].AsInteger(), 1);
  EXPECT_EQ(results[6].AsInteger(), 0);
  EXPECT_EQ(results[7].AsString(), "UIParticle");
  EXPECT_EQ(results[8].AsNumber(), 1);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ParticleBehaviourTest, FiftyValuesLeaveTheLastSixNamesAtZeroWithAnErrorLineEach) {
  // The values fill the names from the front: 50 values reach linearX, and the six names from
  // linearX_1 to shape are left without one. Each of those gets 0 in Data and an error line naming
  // the object and the variable.
  Emitter({{"Variables", std::vector<float>(50, 7.0F)}});
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 6U);
  EXPECT_EQ(errors[0], "Sparks 上的 UIParticleBehaviour的linearX_1 没有值,需要去 清理数据");
  EXPECT_EQ(errors[5], "Sparks 上的 UIParticleBehaviour的shape 没有值,需要去 清理数据");
  const auto results =
      runtime->DoString("return Data.linearX, Data.linearX_1, Data.shape", "short");
  EXPECT_EQ(results[0].AsNumber(), 7);
  EXPECT_EQ(results[1].AsNumber(), 0);
  EXPECT_EQ(results[2].AsNumber(), 0);
}

TEST_F(ParticleBehaviourTest, RestartRebuildsTheDataThenCallsDestroyAndRestart) {
  engine::GameObject& sparks = Emitter(json::object());
  auto* particles = sparks.GetComponent<ParticleBehaviour>();
  // Index 1 is maxParticles. The change reaches the script only when Restart rebuilds the data,
  // and the value is a float, so Lua joins it to the text as "12.0".
  particles->Variables[1] = 12;
  particles->Restart();
  const lua::Table journal = runtime->GetGlobal("Journal").AsTable();
  EXPECT_EQ(journal.Get(1).AsString(), "destroy");
  EXPECT_EQ(journal.Get(2).AsString(), "restart 12.0");
}

struct MissingMember {
  const char* what;
  const char* script;
  std::vector<std::string> called;
};

// GoogleTest finds this overload by argument lookup and prints the case's label instead of the raw
// bytes of the struct.
void PrintTo(const MissingMember& tried, std::ostream* out) { *out << tried.what; }

class ParticleRestartFailureTest : public ParticleBehaviourTest,
                                   public ::testing::WithParamInterface<MissingMember> {};

// The data is rebuilt and "destroy" runs before a missing member fails the restart.
TEST_P(ParticleRestartFailureTest, RebuildsThenDestroysThenFails) {
  // Replaces the fixture's script before the object exists. The scripts here store their module in
  // the global M, so the test can still reach its data after Restart has thrown.
  scripts[kPath] = GetParam().script;
  engine::GameObject& sparks = Emitter(json::object());
  auto* particles = sparks.GetComponent<ParticleBehaviour>();
  particles->Variables[1] = 12;
  EXPECT_THROW(particles->Restart(), std::runtime_error);
  // Reading 12 rather than the default 1000 proves that the rebuild came before the failure.
  EXPECT_EQ(runtime->DoString("return M.data.maxParticles", "check")[0].AsNumber(), 12);
  EXPECT_EQ(Journal(), GetParam().called);
}

// With restart missing, destroy has already written its line. With destroy missing the journal
// stays empty, so restart must not run once destroy could not be found.
INSTANTIATE_TEST_SUITE_P(
    Members, ParticleRestartFailureTest,
    ::testing::Values(
        MissingMember{
            "without restart",
            "_G.M = { destroy = function() Journal[#Journal + 1] = 'destroy' end }; return M",
            {"destroy"}},
        MissingMember{
            "without destroy",
            "_G.M = { restart = function() Journal[#Journal + 1] = 'restart' end }; return M",
            {}}));

TEST_F(ParticleBehaviourTest, AFailedBindingLogsOneLine) {
  // The chunk loads and runs but gives a string where a module table is needed. Instantiate must
  // still return, with exactly one error in the log.
  scripts[kPath] = "return 'not a table'";
  Emitter(json::object());
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("LuaBehaivour Initialize:")));
}

}  // namespace
}  // namespace scriptbound_testing
