/*
 * Checks that a skinned mesh renderer built from a JSON document finds its bones by path below its
 * own object, and that unusable bone fields are refused. Both tests put their fields into the same
 * small hierarchy, Hero over Hips/Spine and Hand. Each registers the components with a new engine
 * before instantiating the document.
 */
#include "platform/engine/skinned_mesh_renderer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/document_error.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/particle_components.hpp"

namespace {

nlohmann::json Character(const nlohmann::json& fields) {
  return {
      {"name", "Hero"},
      {"components", {{{"type", "SkinnedMeshRenderer"}, {"fields", fields}}}},
      {"children", {{{"name", "Hips"}, {"children", {{{"name", "Spine"}}}}}, {{"name", "Hand"}}}}};
}

TEST(SkinnedMeshRenderer, ADocumentNamesItsBonesByPathAndABoneDestroyedReadsAsAbsent) {
  engine::Engine engine;
  engine::RegisterParticleComponents(engine.components());
  auto& hero =
      engine.Instantiate(Character({{"rootBone", {{"ref", "Hips"}}},
                                    {"bones", {{{"ref", "Hips/Spine"}}, {{"ref", "Hand"}}}},
                                    {"updateWhenOffscreen", true}}));
  auto* renderer = hero.GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(hero.GetComponent<engine::MeshRenderer>(), renderer) << "drawn as a mesh renderer";
  EXPECT_EQ(renderer->rootBone.Get(), hero.transform().Find("Hips"));
  ASSERT_EQ(renderer->bones.size(), 2U);
  EXPECT_EQ(renderer->bones[0].Get(), hero.transform().Find("Hips/Spine"));
  EXPECT_TRUE(renderer->updateWhenOffscreen);
  engine.DestroyImmediate(&hero.transform().Find("Hand")->gameObject());
  // The entry stays in the list but no longer leads to a bone.
  EXPECT_FALSE(renderer->bones[1]);
}

TEST(SkinnedMeshRenderer, RefusesBonesItCannotFind) {
  nlohmann::json tooMany = nlohmann::json::array();
  // Every entry names a bone that exists, so only their number, 1025, can be the reason for the
  // refusal.
  for (int i = 0; i < 1025; ++i) tooMany.push_back({{"ref", "Hand"}});
  const nlohmann::json bad[] = {
      {{"bones", {{{"ref", "Tail"}}}}},
      {{"bones", {{"ref", "Hand"}}}},
      {{"bones", tooMany}},
      {{"rootBone", {{"ref", "Hips/Neck"}}}},
  };
  for (const auto& fields : bad) {
    // Cut short because the list of 1025 bones would flood the failure message.
    SCOPED_TRACE(fields.dump().substr(0, 80));
    engine::Engine engine;
    engine::RegisterParticleComponents(engine.components());
    EXPECT_THROW(engine.Instantiate(Character(fields)), engine::DocumentError);
  }
}

}  // namespace
