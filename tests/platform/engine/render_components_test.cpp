/*
 * Checks that cameras and lights take their fields from JSON documents, refuse values they cannot
 * use, and are chosen as the main one by the right rules. A document goes through
 * Engine::Instantiate after RegisterRenderComponents has made the component types known to that
 * engine. The main camera, the main light and the lists are asked of static functions, and the
 * tests follow their answers as components are made, disabled and destroyed.
 */
#include "platform/engine/render_components.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/camera.hpp"
#include "platform/engine/document_error.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/light.hpp"

namespace {

// The extra pair of braces makes components an array holding one object; without it the two pairs
// would themselves become the object.
nlohmann::json CameraDocument(const nlohmann::json& fields) {
  return {{"name", "UICamera"}, {"components", {{{"type", "Camera"}, {"fields", fields}}}}};
}

TEST(RenderComponents, ACameraReadsItsFieldsFromADocument) {
  engine::Engine engine;
  engine::RegisterRenderComponents(engine.components());
  auto& object = engine.Instantiate(CameraDocument({{"clearFlags", "Depth"},
                                                    {"backgroundColor", {0.5, 0.25, 1, 1}},
                                                    {"cullingMask", 5},
                                                    {"depth", -2}}));
  const auto* camera = object.GetComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::Depth);
  EXPECT_EQ(camera->backgroundColor, (engine::Color{0.5F, 0.25F, 1, 1}));
  EXPECT_EQ(camera->cullingMask, 5);
  EXPECT_EQ(camera->depth, -2);
  ASSERT_EQ(engine::Camera::allCameras().size(), 1U);
  engine.DestroyImmediate(&object);
  EXPECT_TRUE(engine::Camera::allCameras().empty());

  // The unsigned spelling of every layer is the signed -1.
  auto& all = engine.Instantiate(CameraDocument({{"cullingMask", 4294967295U}}));
  EXPECT_EQ(all.GetComponent<engine::Camera>()->cullingMask, -1);
}

TEST(RenderComponents, RefusesCameraFieldsItCannotUse) {
  // A colour needs four numbers, and cullingMask a whole number that fits 32 bits: 4294967295 is
  // accepted above as -1, but 8589934592 is 2 to the power 33 and is refused.
  const nlohmann::json bad[] = {
      {{"clearFlags", "Skybox"}},
      {{"backgroundColor", {1, 1, 1}}},
      {{"backgroundColor", {1, 1, 1, "a"}}},
      {{"depth", "near"}},
      {{"cullingMask", 1e12}},
      {{"cullingMask", 1.5}},
      {{"cullingMask", 8589934592}},
  };
  for (const auto& fields : bad) {
    SCOPED_TRACE(fields.dump());
    // A fresh engine for each case keeps one refusal from affecting the next.
    engine::Engine engine;
    engine::RegisterRenderComponents(engine.components());
    EXPECT_THROW(engine.Instantiate(CameraDocument(fields)), engine::DocumentError);
  }
}

nlohmann::json LightDocument(const nlohmann::json& fields) {
  return {{"name", "Sun"}, {"components", {{{"type", "Light"}, {"fields", fields}}}}};
}

TEST(RenderComponents, ALightReadsItsFieldsAndTheFirstDirectionalOneIsTheMainLight) {
  engine::Engine engine;
  engine::RegisterRenderComponents(engine.components());
  auto& point = engine.Instantiate(LightDocument({{"type", "Point"}}));
  EXPECT_EQ(engine::Light::MainLight(), nullptr) << "a point light is no main light";
  // No type is given, so the Directional read back below is the default.
  auto& sun = engine.Instantiate(LightDocument({{"direction", {0, -3, 4}},
                                                {"shadows", "Soft"},
                                                {"shadowStrength", 0.5},
                                                {"color", {1, 0.5, 0.25, 1}},
                                                {"intensity", 2.5}}));
  auto* light = sun.GetComponent<engine::Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->type, engine::LightType::Directional);
  EXPECT_EQ(light->shadows, engine::LightShadows::Soft);
  EXPECT_EQ(light->shadowStrength, 0.5F);
  EXPECT_EQ(light->color, (engine::Color{1, 0.5F, 0.25F, 1}));
  EXPECT_EQ(light->intensity, 2.5F);
  // {0, -3, 4} has length 5, so each part is divided by 5.
  EXPECT_EQ(light->NormalizedDirection(), (engine::Vector3{0, -0.6F, 0.8F}));
  EXPECT_EQ(engine::Light::MainLight(), light);
  // Disabling is enough to lose the role of main light, and enabling wins it back; the component
  // stays on its object throughout.
  light->set_enabled(false);
  EXPECT_EQ(engine::Light::MainLight(), nullptr);
  light->set_enabled(true);
  light->direction = {0, 0, 0};
  EXPECT_EQ(light->NormalizedDirection(), (engine::Vector3{0, 0, 1})) << "no direction: ahead";
  engine.DestroyImmediate(&sun);
  engine.DestroyImmediate(&point);
  EXPECT_TRUE(engine::Light::allLights().empty());
}

TEST(RenderComponents, RefusesLightFieldsItCannotUse) {
  // Type and shadows must be known names. Strengths of 2 and -0.5 and a negative intensity are out
  // of range, and 1e39 is a valid double but larger than a float can hold.
  const nlohmann::json bad[] = {
      {{"type", "Area"}},         {{"type", 1}},
      {{"direction", {1, 0}}},    {{"direction", {1, 0, "z"}}},
      {{"shadows", "Blurry"}},    {{"shadowStrength", 2}},
      {{"shadowStrength", -0.5}}, {{"direction", {1e39, 0, 1}}},
      {{"color", {1, 1, 1}}},     {{"color", {1, 1, 1, "a"}}},
      {{"intensity", -1}},        {{"intensity", "bright"}},
  };
  for (const auto& fields : bad) {
    SCOPED_TRACE(fields.dump());
    engine::Engine engine;
    engine::RegisterRenderComponents(engine.components());
    EXPECT_THROW(engine.Instantiate(LightDocument(fields)), engine::DocumentError);
  }
}

TEST(RenderComponents, TheMainCameraIsTheEnabledOneTaggedOrNamedMainCamera) {
  engine::Engine engine;
  // Being the only enabled camera is not enough without the tag or the name. The name is spelt
  // with a space and the tag without one.
  auto& other = engine.CreateGameObject("Other").AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), nullptr);
  auto& main = engine.CreateGameObject("Main Camera").AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), &main);
  // A tag says it first, wherever the tagged camera is in the list.
  other.gameObject().set_tag("MainCamera");
  EXPECT_EQ(engine::Camera::main(), &other);
  // With the tagged camera disabled the choice falls back to the named one, and with both disabled
  // there is none.
  other.set_enabled(false);
  EXPECT_EQ(engine::Camera::main(), &main);
  main.set_enabled(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
