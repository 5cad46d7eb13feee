// Object templates with particle systems, interface particle layers and mesh merging, as
// downloaded bundles carry them: read, played for a few frames and drawn.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "any_picture.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/particle_components.hpp"
#include "uiparticles/uiparticles_components.hpp"
#include "widgets/mesh_conbine.hpp"
#include "widgets/widgets_components.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  engine::Engine engine;
  AnyPicture pictures;
  engine::RegisterInterfaceComponents(engine.components());
  engine::RegisterParticleComponents(engine.components());
  RegisterUIParticleComponents(engine.components());
  RegisterWidgetComponents(engine.components());
  engine.set_interfaceAssets(&pictures);
  try {
    engine::GameObject& made = engine.Instantiate(document);
    // Scripts hand a merger the objects to merge; here, the whole template, meshes and all.
    if (auto* merger = made.GetComponentInChildren<MeshConbine>()) merger->Merge(&made, nullptr);
  } catch (const std::exception&) {
  }
  for (int frame = 0; frame < 4; ++frame) {
    engine.Step(frame == 2 ? 30.0 : 1.0 / 30.0);
    const auto lists = engine::BuildCanvasDrawLists(engine, {64, 48});
  }
  engine.set_interfaceAssets(nullptr);
  return 0;
}
