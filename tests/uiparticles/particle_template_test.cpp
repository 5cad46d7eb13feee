/*
 * Builds canvases from JSON templates and checks how particle settings are read, refused or
 * limited. Make wraps the given ParticleSystem fields in a fixed tree, Canvas/Layer/Fx, and System
 * finds the component in it again. Two parameterised suites share one case type: in the first the
 * template must fail to load with a message, in the second it must load, then play within limits
 * and log a line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine_fixture.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/document_error.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/particle_components.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/engine/particle_system_renderer.hpp"
#include "uiparticles/karvo_particle_sort_layer.hpp"
#include "uiparticles/uiparticles_components.hpp"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;

class ParticleTemplate : public engine_testing::EngineTest {
 protected:
  // The document names its components by type, so the types must be registered before Instantiate
  // reads it.
  ParticleTemplate() {
    engine::RegisterInterfaceComponents(engine.components());
    engine::RegisterParticleComponents(engine.components());
    RegisterUIParticleComponents(engine.components());
  }

  // A canvas with a sort layer holding one effect whose ParticleSystem fields are `system`.
  engine::GameObject& Make(const json& system) {
    // Empty values are written as json::object() or json::array(), because bare braces would not
    // say which is meant. The y scale of 0 is there to be raised to the layer's minimum.
    const json document = {
        {"name", "Canvas"},
        {"components", {{{"type", "Canvas"}, {"fields", json::object()}}}},
        {"children",
         {{{"name", "Layer"},
           {"components",
            {{{"type", "RectTransform"}, {"fields", json::object()}},
             {{"type", "KarvoParticleSortLayer"}, {"fields", {{"m_Scale3D", {2, 0, 2}}}}}}},
           {"children",
            {{{"name", "Fx"},
              {"components",
               {{{"type", "ParticleSystem"}, {"fields", system}},
                {{"type", "ParticleSystemRenderer"}, {"fields", {{"renderMode", "Billboard"}}}}}},
              {"children", json::array()}}}}}}}};
    return engine.Instantiate(document);
  }
  engine::ParticleSystem& System(engine::GameObject& root) {
    // Meant for a root built by Make: the path and the component are dereferenced without a check.
    return *root.transform().Find("Layer/Fx")->gameObject().GetComponent<engine::ParticleSystem>();
  }
};

TEST_F(ParticleTemplate, CarriesTheModulesAndTheLayer) {
  // Two plain numbers for a lifetime mean a range between constants, while a curve is given as a
  // list of [time, value] keys.
  auto& root =
      Make({{"randomSeed", 5},
            {"main", {{"startLifetime", {1, 2}}, {"maxParticles", 40}, {"loop", false}}},
            {"emission", {{"rateOverTime", 0}, {"bursts", {{{"time", 0}, {"count", 12}}}}}},
            {"shape", {{"shapeType", "Circle"}, {"radius", 3}}},
            {"sizeOverLifetime", {{"enabled", true}, {"size", {{"keys", {{0, 1}, {1, 0}}}}}}},
            {"trails", {{"enabled", true}, {"minVertexDistance", 0.5}}}});
  auto& system = System(root);
  EXPECT_EQ(system.randomSeed, 5U);
  EXPECT_EQ(system.main.maxParticles, 40);
  EXPECT_EQ(system.main.startLifetime.mode, engine::MinMaxCurve::Mode::TwoConstants);
  EXPECT_EQ(system.shape.shapeType, engine::ParticleSystemShapeType::Circle);
  EXPECT_EQ(system.sizeOverLifetime.size.curve.length(), 2);
  EXPECT_TRUE(system.trails.enabled);
  auto* layer = root.transform()
                    .Find("Layer")
                    ->gameObject()
                    .GetComponent<karvo::ui_extensions::KarvoParticleSortLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->scale3D(), (engine::Vector3{2, 0.001F, 2}));
  // With no emission rate, the burst at time 0 is the sole source. Its 12 particles fit under the
  // limit of 40, and the shortest lifetime of 1 s keeps them alive past this 0.1 s step.
  engine.Step(0.1);
  EXPECT_EQ(system.particleCount(), 12);
}

// A flat curve with `count` keys at times 0, 1, 2 and so on, each of value 1, built in code
// because the size is what the test is about.
json ManyKeys(std::size_t count) {
  json keys = json::array();
  for (std::size_t i = 0; i < count; ++i) keys.push_back({static_cast<double>(i), 1.0});
  return {{"keys", keys}};
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
// `message` is a part of the expected text, not the whole of it.
struct BadField {
  const char* name;
  json system;
  const char* message;
};

class RefusedFields : public ParticleTemplate, public ::testing::WithParamInterface<BadField> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFields,
    ::testing::Values(
        BadField{"curve_of_a_million_keys",
                 {{"main", {{"startSize", ManyKeys(1000000)}}}},
                 "a curve has at most 256 keys, this one 1000000"},
        BadField{"unknown_module_field",
                 {{"main", {{"startSpeeed", 3}}}},
                 "unknown module field \"startSpeeed\""},
        BadField{"unknown_shape", {{"shape", {{"shapeType", "Donut"}}}}, "unknown value \"Donut\""},
        BadField{"seed_not_an_integer", {{"randomSeed", 1e30}}, "randomSeed is an integer"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The template is refused as a whole, naming the object, component and field.
TEST_P(RefusedFields, RefuseTheTemplateNamingTheField) {
  // Caught by hand, not with EXPECT_THROW, because the text of the error is checked too; FAIL ends
  // the test if Make returns normally.
  try {
    Make(GetParam().system);
    FAIL() << "the template was read";
  } catch (const engine::DocumentError& error) {
    EXPECT_THAT(error.what(), HasSubstr("Canvas/Layer/Fx"));
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
  }
}

// Unlike RefusedFields, these values are valid to read; they are brought within bounds during
// play.
class HeldFields : public ParticleTemplate, public ::testing::WithParamInterface<BadField> {};

// The rate of 1e39 lies beyond the largest float, about 3.4e38, so it also covers a number that a
// float cannot hold as a finite value.
INSTANTIATE_TEST_SUITE_P(Cases, HeldFields,
                         ::testing::Values(BadField{"a_billion_particles_at_an_endless_rate",
                                                    {{"main", {{"maxParticles", 1e9}}},
                                                     {"emission", {{"rateOverTime", 1e39}}}},
                                                    "max particles above 100000"},
                                           BadField{"NaN_like_lifetimes_of_zero",
                                                    {{"main", {{"startLifetime", 0}}}},
                                                    "start lifetime is not a positive number"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_P(HeldFields, PlayWithinTheLimitsWithALogLine) {
  auto& root = Make(GetParam().system);
  // Drawing after each half-second step runs the bake as well as the simulation on the limited
  // values.
  for (int i = 0; i < 3; ++i) {
    engine.Step(0.5);
    engine::BuildCanvasDrawLists(engine, {64, 48});
  }
  EXPECT_LE(System(root).particleCount(), engine::ParticleSystem::kMaxParticles);
  EXPECT_THAT(log.messages(), ::testing::Contains(HasSubstr(GetParam().message)));
}

}  // namespace
