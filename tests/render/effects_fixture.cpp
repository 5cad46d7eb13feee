/*
 * Builds what the effect tests share: a known picture, its channel statistics, an engine with a
 * render pipeline, and a material that logs its passes. A test gives its cameras targets, loads
 * features with UseAsset, renders, and then measures the targets or reads the journal. BlurMask's
 * static members outlive a single test, so the fixture resets them on both construction and
 * destruction.
 */
#include "effects_fixture.hpp"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/color.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/render/shader.hpp"
#include "platform/render/texture_sampling.hpp"
#include "render/effect_features.hpp"

namespace effects_testing {

engine::DeviceProfile Screen(int width, int height) {
  engine::DeviceProfile profile;
  profile.screenWidth = width;
  profile.screenHeight = height;
  return profile;
}

std::shared_ptr<engine::RenderTexture> TestPicture(int width, int height) {
  auto picture = engine::RenderTexture::Create({width, height}, "test picture");
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Blocks are 5 pixels wide and 7 high: (0,0) sums to 0 and is bright, (5,0) sums to 1 and is
      // dark, (5,7) sums to 2 and is bright again.
      const bool block = ((x / 5) + (y / 7)) % 2 == 0;
      const auto r = static_cast<std::uint8_t>(block ? 230 : 20);
      // The lower bound of 1 keeps a picture one pixel wide from dividing by zero; at width 64, x
      // = 63 reaches 255.
      const auto g = static_cast<std::uint8_t>(255 * x / std::max(1, width - 1));
      const auto b = static_cast<std::uint8_t>((x * 37 + y * 91) % 256);
      picture->pixels()[static_cast<std::size_t>(y * width + x)] = {r, g, b, 255};
    }
  }
  return picture;
}

Stats Measure(const engine::RenderTexture& picture) {
  Stats stats;
  const auto pixels = picture.pixels();
  const auto n = static_cast<double>(pixels.size());
  for (const auto& p : pixels) {
    const double v[4] = {double(p.r), double(p.g), double(p.b), double(p.a)};
    for (int c = 0; c < 4; ++c) stats.mean[c] += v[c] / n;
  }
  // A second pass, because the variance needs the finished mean. An empty picture runs neither
  // loop and leaves zeros.
  for (const auto& p : pixels) {
    const double v[4] = {double(p.r), double(p.g), double(p.b), double(p.a)};
    for (int c = 0; c < 4; ++c) {
      stats.variance[c] += (v[c] - stats.mean[c]) * (v[c] - stats.mean[c]) / n;
    }
  }
  return stats;
}

EffectsTest::EffectsTest(engine::DeviceProfile screen) : device(std::move(screen)) {
  effects::RegisterEffectFeatures(registry, pipeline, engine);
  BlurMask::RT.reset();
  BlurMask::NeedRenew = false;
  BlurMask::NeedRenewInHomepage = false;
}

EffectsTest::~EffectsTest() {
  // Drops the renderer while the registry and engine are still alive, since members are destroyed
  // after this body.
  pipeline.SetRenderer(nullptr);
  BlurMask::RT.reset();
  BlurMask::NeedRenew = false;
  BlurMask::NeedRenewInHomepage = false;
}

engine::Camera& EffectsTest::MakeCamera(const std::string& name,
                                        std::shared_ptr<engine::RenderTexture> target) {
  auto& camera = engine.CreateGameObject(name).AddComponent<engine::Camera>();
  camera.clearFlags = engine::CameraClearFlags::Nothing;
  camera.targetTexture = std::move(target);
  return camera;
}

void EffectsTest::UseAsset(const nlohmann::json& features) {
  pipeline.SetRenderer(engine::RendererData::FromJson(nlohmann::json{{"features", features}}.dump(),
                                                      registry, pipeline.shaders()));
}

std::shared_ptr<engine::Material> NotingMaterial(std::vector<std::string>& journal, int passes,
                                                 std::string property) {
  std::vector<engine::ShaderPass> list;
  for (int pass = 0; pass < passes; ++pass) {
    // The journal is held by reference and must outlive the material; the pass number and property
    // name are copied.
    list.emplace_back([&journal, pass, property](const engine::PassInput& in) {
      journal.push_back(fmt::format("{} {}x{} -> {}x{} {}", pass, in.source->width(),
                                    in.source->height(), in.target.width(), in.target.height(),
                                    in.material.GetFloat(property)));
      engine::BlitCopy(*in.source, in.target);
    });
  }
  return engine::Material::Create(engine::Shader::Create("Noting", std::move(list)), "Noting");
}

}  // namespace effects_testing
