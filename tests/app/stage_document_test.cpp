#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/core_components.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/playable_director.hpp"
#include "platform/engine/skinned_mesh_renderer.hpp"

namespace {

// A stage with a light, a looping timeline and clip, and a skinned character, read with the
// application's whole component registry; the fuzzing corpus has the same document.
TEST(StageDocument, LightsTimelinesClipsAndBonesComeFromOneDocument) {
  std::ifstream file(std::string(PILEWISE_SOURCE_DIR) +
                     "/fuzz/corpus/document/lights_and_timelines.json");
  ASSERT_TRUE(file) << "the corpus document";
  engine::Engine engine;
  RegisterCoreComponents(engine.components());
  engine::GameObject& stage = engine.Instantiate(nlohmann::json::parse(file));
  const auto* light = stage.GetComponent<engine::Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->intensity, 1.5F);
  EXPECT_EQ(light->shadows, engine::LightShadows::Soft);
  auto* director = stage.GetComponent<engine::PlayableDirector>();
  ASSERT_NE(director, nullptr);
  auto* animator = stage.GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_TRUE(animator->Play("Run"));
  for (int frame = 0; frame < 3; ++frame) engine.Step(0.0075);
  // 0.01 + 3 x 0.0075 wraps once round the 0.02 s timeline.
  EXPECT_NEAR(director->time(), 0.0125, 1e-9);
  EXPECT_EQ(director->state(), engine::PlayState::Playing);
  const auto state = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(state.normalizedTime, 2.25, 1e-9);
  EXPECT_TRUE(state.IsTag("Moving"));
  const auto* skin =
      stage.transform().Find("Hero")->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->rootBone.Get(), stage.transform().Find("Hero/Hips"));
  ASSERT_EQ(skin->bones.size(), 1U);
}

}  // namespace
