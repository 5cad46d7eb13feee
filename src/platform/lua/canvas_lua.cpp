/*
 * Binds the canvas and the components that go with it: scaler, raycaster and group. Most members
 * are plain fields, but two on the canvas are translated: the render mode is a name in scripts and
 * an enum in the host, and the world camera is an object in scripts and a name in the host.
 */
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/camera.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

// The table holds names without values, so their order must follow that of Canvas::RenderMode.
constexpr std::array<std::string_view, 2> kRenderModes{"ScreenSpaceOverlay", "ScreenSpaceCamera"};

// The canvas names its camera by the camera's object name; scripts hand the camera itself.
engine::Camera* WorldCamera(const engine::Canvas& canvas) {
  // An empty name means no camera is set, so an unnamed camera object is never matched.
  if (canvas.worldCamera.empty()) return nullptr;
  for (engine::Camera* camera : engine::Camera::allCameras()) {
    // The name is looked up again on each read: if several cameras share it the first one wins,
    // and after a rename the result may be null.
    if (camera->gameObject().name() == canvas.worldCamera) return camera;
  }
  return nullptr;
}

}  // namespace

void RegisterCanvas(Registry& registry) {
  using engine::Canvas;
  ClassBinding<Canvas, engine::Behaviour>(registry, "Canvas")
      .Note(
          "renderMode is a name: \"ScreenSpaceOverlay\" or \"ScreenSpaceCamera\". worldCamera is "
          "the enabled camera whose object has the name the canvas keeps.")
      .Property(
          "renderMode",
          [](const Canvas& canvas) { return EnumName(kRenderModes, canvas.renderMode); },
          [](Canvas& canvas, const std::string& name) {
            canvas.renderMode = EnumFromName<Canvas::RenderMode>(kRenderModes, name, "render mode");
          })
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Property("worldCamera", &WorldCamera,
                [](Canvas& canvas, const engine::Camera* camera) {
                  // Nil clears the link by storing the empty name, which WorldCamera reads as no
                  // camera.
                  canvas.worldCamera = camera != nullptr ? camera->gameObject().name() : "";
                })
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
      .Property("isRootCanvas", &Canvas::isRootCanvas);
}

void RegisterCanvasScaler(Registry& registry) {
  using engine::CanvasScaler;
  ClassBinding<CanvasScaler, engine::Behaviour>(registry, "CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void RegisterGraphicRaycaster(Registry& registry) {
  // Adds no members; scripts use the inherited ones, such as enabled.
  ClassBinding<engine::GraphicRaycaster, engine::Behaviour>(registry, "GraphicRaycaster")
      .Note(
          "A root canvas takes the pointer unless it has raycasters and every one is switched "
          "off (enabled = false); a canvas without one takes it too.");
}

void RegisterCanvasGroup(Registry& registry) {
  using engine::CanvasGroup;
  // These are bound as plain fields, with no setter function to react to a change, unlike the
  // canvas's scaleFactor.
  ClassBinding<CanvasGroup, engine::Behaviour>(registry, "CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace lua
