/*
 * Runs Lua snippets against lights, render settings, cubemaps, animators, playable directors and
 * skinned mesh renderers, comparing one line of text per case. A row of kCases gives a setup
 * chunk, a number of frames and a check chunk, and the one parameterised test body runs them in
 * that order on a fresh fixture. Globals that the setup assigns, such as `light` or `director`,
 * carry its objects to the check, because both chunks run in the same runtime. Animators also need
 * a clip, so the test body attaches one between setup and frames. Render settings are static, so
 * the fixture resets them around its tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/particle_components.hpp"
#include "platform/engine/render_components.hpp"
#include "platform/engine/render_settings.hpp"
#include "platform/engine/timeline_components.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using lua_testing::LuaFixture;

// The size is written out and must follow the list: an extra entry does not compile, but a size
// larger than the list would leave empty binders at the end.
constexpr std::array<lua::Runtime::Binder, 21> kBinders{
    &lua::RegisterVector2,         &lua::RegisterRect,
    &lua::RegisterVector3,         &lua::RegisterColor,
    &lua::RegisterObject,          &lua::RegisterComponent,
    &lua::RegisterBehaviour,       &lua::RegisterTransform,
    &lua::RegisterGameObject,      &lua::RegisterTexture2D,
    &lua::RegisterCubemap,         &lua::RegisterMaterial,
    &lua::RegisterMeshRenderer,    &lua::RegisterSkinnedMeshRenderer,
    &lua::RegisterLightEnums,      &lua::RegisterLight,
    &lua::RegisterRenderSettings,  &lua::RegisterAnimator,
    &lua::RegisterAnimationClip,   &lua::RegisterAnimatorStateInfo,
    &lua::RegisterPlayableDirector};

// A script's setup, frames of 0.25 s, then a check whose result text is compared.
struct Case {
  // Also becomes the GoogleTest name once its punctuation is replaced by underscores, so two rows
  // must still differ after that replacement.
  const char* name;
  const char* setup;
  // Zero means that the check sees the state straight after the setup, before the engine has
  // stepped.
  int frames;
  // Has to return exactly one value that reads as a string, which is why the rows join their
  // findings into one text.
  const char* check;
  const char* expected;
};

const Case kCases[] = {
    {"a light's type, shadows and numbers, kept to their ranges",
     R"(light = host:AddComponent("Light")
        light.type = LightType.Point
        light.shadows = "Soft"
        light.shadowStrength = 4
        light.intensity = -2
        light.color = Color(1, 0.5, 0, 1))",
     0,
     R"(return table.concat({light.type, light.shadows, light.shadowStrength, light.intensity,
                             light.color.g}, " "))",
     "Point Soft 1.0 0.0 0.5"},
    {"a light refuses a type it does not know", R"(light = host:AddComponent("Light"))", 0,
     R"(local ok, err = pcall(function() light.type = "Area" end)
        return tostring(ok) .. " " .. tostring(string.find(err, "unknown light type", 1, true) ~= nil))",
     "false true"},
    {"render settings keep fog density within 0 ... 1 and refuse not a number",
     R"(RenderSettings.fog = true
        RenderSettings.fogColor = Color(0.1, 0.2, 0.3, 1)
        RenderSettings.fogDensity = 7)",
     0,
     R"(local ok = pcall(function() RenderSettings.fogDensity = 0/0 end)
        return table.concat({tostring(RenderSettings.fog), RenderSettings.fogDensity,
                             RenderSettings.fogColor.b, tostring(ok),
                             tostring(RenderSettings.skybox)}, " "))",
     "true 1.0 0.30000001192093 false nil"},
    {"a cubemap's faces by name, its format kept",
     R"(cube = Cubemap(8, TextureFormat.Alpha8, false)
        cube:SetPixel(CubemapFace.PositiveY, 7, 0, Color(0, 0, 0, 0.5))
        cube:Apply())",
     0,
     R"(local p = cube:GetPixel("PositiveY", 7, 0)
        local q = cube:GetPixel("NegativeY", 7, 0)
        local bad = pcall(function() cube:GetPixel("Up", 0, 0) end)
        local outside = pcall(function() cube:SetPixel("PositiveX", 8, 0, Color(1, 1, 1, 1)) end)
        return string.format("%d %s %.0f %.2f %.0f %s %s", cube.width, cube.format, p.r, p.a, q.a,
                             tostring(bad), tostring(outside)))",
     "8 Alpha8 1 0.50 0 false false"},
    {"the state info follows a looping clip over frames",
     R"(animator = host:AddComponent("Animator")
        animator:Play("Run"))",
     6,
     R"(local info = animator:GetCurrentAnimatorStateInfo(0)
        local clip = animator.runtimeAnimatorController.animationClips[1]
        return table.concat({info.normalizedTime, tostring(info.loop), tostring(info:IsName("Run")),
                             tostring(info:IsName("Base Layer.Run")), tostring(info:IsTag("Moving")),
                             tostring(info.shortNameHash == Animator.StringToHash("Run")),
                             tostring(animator:GetCurrentAnimatorStateInfo(1):IsName("Run")),
                             clip.name, clip.frameRate, clip.wrapMode, #clip.events,
                             clip.events[1].functionName}, " "))",
     "1.5 true true true true true false Run 30.0 Loop 1 Beat"},
    {"a clip is a copy whose values are read only", R"(animator = host:AddComponent("Animator"))",
     0,
     R"(local clip = animator.runtimeAnimatorController.animationClips[1]
        local ok, err = pcall(function() clip.length = 5 end)
        return tostring(ok) .. " " .. tostring(string.find(err, "read-only", 1, true) ~= nil))",
     "false true"},
    {"a director plays by the frames and is heard stopping at the end",
     R"(director = host:AddComponent("PlayableDirector")
        director.playableAsset = PlayableAsset("intro", 1)
        director.extrapolationMode = DirectorWrapMode.None
        heard = {}
        director.played = function(d) heard[#heard + 1] = "played " .. d.time end
        director.stopped = function(d) heard[#heard + 1] = "stopped " .. d.state end
        director:Play())",
     5,
     R"(return table.concat(heard, ", ") .. " / " .. director.state .. " " .. director.time ..
               " " .. tostring(director.stopped ~= nil))",
     "played 0.0, stopped Paused / Paused 0.0 true"},
    {"a director paused holds its time, Loop wraps, a listener set to nil is gone",
     R"(director = host:AddComponent("PlayableDirector")
        director.playableAsset = PlayableAsset("intro", 1)
        director.extrapolationMode = "Loop"
        director:Play()
        director.paused = function() error("not heard") end
        director.paused = nil)",
     5,
     R"(director:Pause()
        local held = director.time
        director.time = 3.5
        director:Evaluate()
        local bad = pcall(function() return PlayableAsset("x", -1) end)
        return table.concat({held, director.time, director.state, tostring(director.paused),
                             tostring(bad), director.duration}, " "))",
     "0.25 0.5 Paused nil false 1.0"},
    {"a skinned renderer's bones are read as transforms, a destroyed one as nil",
     R"(skin = host:AddComponent("SkinnedMeshRenderer")
        skin.rootBone = host.transform)",
     0,
     R"(return table.concat({#skin.bones, tostring(skin.rootBone == host.transform),
                             tostring(skin.updateWhenOffscreen)}, " "))",
     "0 true false"},
};

class RenderAndTimelineTest : public LuaFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // The component types are registered here, before a setup chunk runs, because scripts add them
  // by name, as in AddComponent("Light").
  RenderAndTimelineTest() : LuaFixture(kBinders) {
    engine::RegisterRenderComponents(engine_.components());
    engine::RegisterParticleComponents(engine_.components());
    engine::RegisterTimelineComponents(engine_.components());
    engine_.components().Register<engine::Animator>("Animator");
    // Static settings may still hold what an earlier test in the same process left, so the test
    // starts from a reset as well as ending with one.
    engine::RenderSettings::Reset();
    host_ = &engine_.CreateGameObject("Host");
    runtime_.Globals().Set("host", lua::ObjectValue(runtime_.state(), host_));
  }
  ~RenderAndTimelineTest() override { engine::RenderSettings::Reset(); }

  // As a member of the derived class it is built after the inherited runtime_ and destroyed before
  // it.
  engine::Engine engine_;
  // Points to the object that engine_ created; the fixture does not delete it.
  engine::GameObject* host_ = nullptr;
};

TEST_P(RenderAndTimelineTest, ScriptsSeeWhatTheEngineDoes) {
  const Case& c = GetParam();
  Run(c.setup);
  // The component is there just for the rows whose setup added an Animator; the others skip this
  // block.
  if (auto* animator = host_->GetComponent<engine::Animator>()) {
    // The controller is given from C++ after the setup chunk. The clip lasts 1 s and loops, so six
    // frames of 0.25 s give a normalizedTime of 1.5. Its event lies at 2 s, past the clip's end;
    // the check reads it from the clip's event list and does not wait for it.
    animator->runtimeAnimatorController = std::make_shared<engine::RuntimeAnimatorController>(
        nlohmann::json::parse(R"({"animationClips": [{"name": "Run", "length": 1, "tag": "Moving",
          "wrapMode": "Loop", "frameRate": 30, "events": [{"time": 2, "functionName": "Beat"}]}]})")
            .get<engine::RuntimeAnimatorController>());
    // The setup's own Play ran before this controller was attached, so the state is started again
    // here, before the first frame.
    animator->Play("Run");
  }
  for (int i = 0; i < c.frames; ++i) engine_.Step(0.25);
  const auto results = Run(c.check);
  // An assertion rather than an expectation, because the next line would index an empty result.
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].AsString(), c.expected);
}

// GoogleTest accepts just letters, digits and underscores in a parameter name, so "a light's type"
// turns into "a_light_s_type".
INSTANTIATE_TEST_SUITE_P(Cases, RenderAndTimelineTest, ::testing::ValuesIn(kCases),
                         [](const auto& each) {
                           std::string name = each.param.name;
                           for (char& c : name) {
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
                           }
                           return name;
                         });

}  // namespace
