// The renderer asset's effect settings come from content: any document with the effects'
// features is read and, for what reads, two frames are drawn on a small screen with a blur and
// a bake asked for, a game camera, the interface camera and a mesh casting the main light's
// shadow. Nothing may crash or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/camera.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/renderer_data.hpp"
#include "render/blur_mask.hpp"
#include "render/copy_opaque_color_feature.hpp"
#include "render/effect_features.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetEcho(nullptr);
  engine::DeviceProfile screen;
  screen.screenWidth = 24;
  screen.screenHeight = 16;
  engine::Device::Scope device(screen);
  engine::Engine engine;
  engine::RenderPipeline pipeline(engine);
  engine::RendererFeatureRegistry registry;
  effects::RegisterEffectFeatures(registry, pipeline, engine);
  try {
    pipeline.SetRenderer(engine::RendererData::FromJson(
        std::string_view(reinterpret_cast<const char*>(data), size), registry, pipeline.shaders()));
  } catch (const engine::RendererDataError&) {
    return 0;
  }
  engine.CreateGameObject("UICamera").AddComponent<engine::Camera>();
  engine.CreateGameObject("Main Camera").AddComponent<engine::Camera>();
  engine.CreateGameObject("Sun").AddComponent<engine::Light>().shadows = engine::LightShadows::Hard;
  auto caster = std::make_shared<engine::Mesh>();
  caster->vertices = {{2, 2, 10}, {2, 12, 10}, {20, 12, 10}};
  caster->triangles = {0, 1, 2};
  engine.CreateGameObject("Caster").AddComponent<engine::MeshRenderer>().mesh = caster;
  BlurMask::RenewBlur("fuzz");
  CopyOpaqueColorFeature::Bake();
  pipeline.Render();
  pipeline.Render();
  CopyOpaqueColorFeature::BakeMode = false;
  CopyOpaqueColorFeature::BakeFrame = 0;
  CopyOpaqueColorFeature::OffsetFlag = false;
  pipeline.SetRenderer(nullptr);
  BlurMask::RT.reset();
  BlurMask::NeedRenew = false;
  return 0;
}
