/*
 * Toggles between baking and live drawing from one button, with Bake remembering which of the two
 * comes next. Start must run before the first press, since the handler it adds is what hides the
 * layer when bake mode begins.
 */
#include "render/test_copy_opaque_color_reature.hpp"

#include <cstdint>

#include "platform/engine/camera.hpp"
#include "platform/engine/gui.hpp"
#include "platform/engine/layer_mask.hpp"
#include "render/copy_opaque_color_feature.hpp"

namespace {

// Switches the main camera's "Static" bit; nothing when there is no main camera or no layer of
// that name.
void ShowStaticLayer(bool shown) {
  engine::Camera* camera = engine::Camera::main();
  const int layer = engine::LayerMask::NameToLayer("Static");
  if (camera == nullptr || layer < 0) return;
  const std::uint32_t bit = 1U << static_cast<unsigned>(layer);
  // Unsigned for the bit work: layer 8 gives the bit 256, and clearing it from a mask of -1 leaves
  // -257.
  auto mask = static_cast<std::uint32_t>(camera->cullingMask);
  mask = shown ? (mask | bit) : (mask & ~bit);
  camera->cullingMask = static_cast<std::int32_t>(mask);
}

}  // namespace

void TestCopyOpaqueColorReature::Start() {
  CopyOpaqueColorFeature::OnBakeModeBegin.emplace_back([] { ShowStaticLayer(false); });
}

void TestCopyOpaqueColorReature::OnGUI() {
  if (!engine::GUI::Button({0, 0, 300, 300}, "TEST")) return;
  if (!Bake) {
    CopyOpaqueColorFeature::Bake();
  } else {
    CopyOpaqueColorFeature::Run();
    ShowStaticLayer(true);
  }
  Bake = !Bake;
}
