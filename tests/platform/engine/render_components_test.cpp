#include "platform/engine/render_components.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/camera.hpp"
#include "platform/engine/document_error.hpp"
#include "platform/engine/engine.hpp"

namespace {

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
    engine::Engine engine;
    engine::RegisterRenderComponents(engine.components());
    EXPECT_THROW(engine.Instantiate(CameraDocument(fields)), engine::DocumentError);
  }
}

}  // namespace
