#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/camera.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/renderer_data.hpp"
#include "render/blur_mask.hpp"
#include "support/log_capture.hpp"

namespace effects_testing {

engine::DeviceProfile Screen(int width, int height);

// A picture with smooth gradients and hard edges, opaque: what an interface looks like.
std::shared_ptr<engine::RenderTexture> TestPicture(int width, int height);

struct Stats {
  double mean[4] = {0, 0, 0, 0};
  double variance[4] = {0, 0, 0, 0};
};
Stats Measure(const engine::RenderTexture& picture);

// An engine and its pipeline on a screen of the given size, with the effects' features
// registered, and cameras whose targets the tests fill.
class EffectsTest : public ::testing::Test {
 public:
  explicit EffectsTest(engine::DeviceProfile screen = Screen(64, 48));
  ~EffectsTest() override;

  // A camera that keeps what its target holds (no clear), so a feature sees the test's picture.
  engine::Camera& MakeCamera(const std::string& name,
                             std::shared_ptr<engine::RenderTexture> target);
  void UseAsset(const nlohmann::json& features);
  // The first feature of the asset, as its type.
  template <class F>
  F& Feature(std::size_t index = 0) {
    return dynamic_cast<F&>(*pipeline.renderer()->rendererFeatures().at(index));
  }

  testing_support::LogCapture log;
  engine::Device::Scope device;
  engine::Engine engine;
  engine::RenderPipeline pipeline{engine};
  engine::RendererFeatureRegistry registry;
};

// A material whose shader notes every pass it runs ("<pass> <source w>x<h> -> <target w>x<h>
// <value of `property`>") and copies its source, for checking what a feature blits.
std::shared_ptr<engine::Material> NotingMaterial(std::vector<std::string>& journal, int passes,
                                                 std::string property);

}  // namespace effects_testing
