// Interface templates arrive in content bundles: any document with rect transforms, canvases,
// graphics, masks and texts is either refused with an exception or built into objects whose draw
// lists and raycasts come out without a crash and in bounded memory. Pictures come from a small
// texture for any address, so sprites, slicing and fills take part.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "any_picture.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/interface_components.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  engine::Engine engine;
  AnyPicture pictures;
  engine::RegisterInterfaceComponents(engine.components());
  engine.set_interfaceAssets(&pictures);
  try {
    engine.Instantiate(document);
  } catch (const std::exception&) {
  }
  for (const engine::Vector2Int screen : {engine::Vector2Int{64, 48}, engine::Vector2Int{0, 0}}) {
    const auto lists = engine::BuildCanvasDrawLists(engine, screen);
    engine::EventSystem::RaycastAll(engine, screen, {10.0F, 10.0F});
  }
  engine.set_interfaceAssets(nullptr);
  return 0;
}
