// The pipeline asset comes from the packaged app folder and the meshes that cast shadows from
// downloaded templates. Input: a pipeline asset document, a NUL byte, then raw floats (any
// value): the light's direction and a caster mesh's vertices, drawn into the shadow map of a
// small screen with a plane behind. Nothing may crash or allocate without bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
#include "platform/render/render_pipeline_asset.hpp"

namespace {

constexpr std::size_t kMaxVertices = 48;

float TakeFloat(std::string_view& bytes) {
  float value = 0;
  if (bytes.empty()) return value;
  std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
  bytes.remove_prefix(std::min(sizeof value, bytes.size()));
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetEcho(nullptr);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  engine::RenderPipelineAsset asset;
  try {
    asset = engine::RenderPipelineAsset::FromJson(input.substr(0, split));
  } catch (const engine::RenderPipelineAssetError&) {
    return 0;
  }
  // The shadow map's side is the asset's; the fuzzer's memory limit holds the largest.
  std::string_view rest =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  engine::DeviceProfile screen;
  screen.screenWidth = 24;
  screen.screenHeight = 16;
  engine::Device::Scope device(screen);
  engine::Engine engine;
  engine::RenderPipeline pipeline(engine);
  pipeline.SetAsset(asset);
  engine.CreateGameObject("Main Camera").AddComponent<engine::Camera>();
  auto& light = engine.CreateGameObject("Sun").AddComponent<engine::Light>();
  light.shadows = engine::LightShadows::Soft;
  light.direction = {TakeFloat(rest), TakeFloat(rest), TakeFloat(rest)};

  auto plane = std::make_shared<engine::Mesh>();
  plane->vertices = {{0, 0, 50}, {0, 16, 50}, {24, 16, 50}, {24, 0, 50}};
  plane->triangles = {0, 1, 2, 2, 3, 0};
  engine.CreateGameObject("Plane").AddComponent<engine::MeshRenderer>().mesh = plane;
  auto caster = std::make_shared<engine::Mesh>();
  while (rest.size() >= 3 * sizeof(float) && caster->vertices.size() < kMaxVertices) {
    caster->vertices.push_back({TakeFloat(rest), TakeFloat(rest), TakeFloat(rest)});
  }
  for (std::uint32_t i = 0; i + 2 < caster->vertices.size(); ++i) {
    caster->triangles.insert(caster->triangles.end(), {i, i + 1, i + 2});
  }
  engine.CreateGameObject("Caster").AddComponent<engine::MeshRenderer>().mesh = caster;
  pipeline.Render();
  return 0;
}
