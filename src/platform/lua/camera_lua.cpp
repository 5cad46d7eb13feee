/*
 * Binds the camera, the render texture and the per-camera rendering data for scripts. The three
 * differ in who owns the object behind a script's handle: a camera is held weakly, a render
 * texture is shared between script and host, and camera data is a copy of the script's own. A
 * texture made by a script can therefore be set as a camera's targetTexture.
 */
#include <memory>

#include "platform/engine/camera.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/render/rendering_data.hpp"

namespace lua {
namespace {

// Sets only the size and depth bits; the descriptor's other settings keep their defaults.
std::shared_ptr<engine::RenderTexture> MakeRenderTexture(int width, int height, int depthBits) {
  engine::RenderTextureDescriptor descriptor;
  descriptor.width = width;
  descriptor.height = height;
  descriptor.depthBufferBits = depthBits;
  return engine::RenderTexture::Create(descriptor);
}

}  // namespace

void RegisterCamera(Registry& registry) {
  using engine::Camera;
  // Behaviour must be bound before this, or the binding throws; its members, such as enabled, are
  // inherited. No constructor is given, so scripts can't make a camera by calling the class. The
  // pixel size has getters only.
  ClassBinding<Camera, engine::Behaviour>(registry, "Camera")
      .Note(
          "A stand-in for projection: the render pipeline draws every camera straight onto a plane "
          "in target pixels, so ScreenToWorldPoint and WorldToScreenPoint keep x and y and turn z "
          "into the distance along +z from the camera; orthographic, orthographicSize and "
          "fieldOfView are kept for scenes and scripts but change nothing drawn. Camera.main is "
          "the first enabled camera whose object is tagged \"MainCamera\", else the first named "
          "\"Main Camera\".")
      .StaticProperty("main", [] { return Camera::main(); })
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("targetTexture", &Camera::targetTexture)
      .Property("pixelWidth", &Camera::pixelWidth)
      .Property("pixelHeight", &Camera::pixelHeight)
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint);
}

// Made by scripts as RenderTexture(width, height[, depth bits]); the script shares it with
// whatever it is handed to (a camera's targetTexture, a raw image).
void RegisterRenderTexture(Registry& registry) {
  using engine::RenderTexture;
  // The factories return a std::shared_ptr, which lets the handle be passed on where shared
  // ownership is taken; an object made through Constructor would be owned by the script and
  // refused there. The overload is chosen by argument count: RenderTexture(64, 32) gets 0 depth
  // bits, RenderTexture(64, 32, 24) gets 24.
  ClassBinding<RenderTexture, engine::Object>(registry, "RenderTexture")
      .Factory([](int width, int height) { return MakeRenderTexture(width, height, 0); })
      .Factory(&MakeRenderTexture)
      .Property("width", &RenderTexture::width)
      .Property("height", &RenderTexture::height);
}

// A copy the script owns; the camera in it is a weak handle, the targets shared.
void RegisterCameraData(Registry& registry) {
  using engine::CameraData;
  // No member has a setter, as a write would change only the script's copy.
  ClassBinding<CameraData>(registry, "CameraData")
      .Property("camera", [](const CameraData& data) { return data.camera; })
      .ReadOnlyField("name", &CameraData::name)
      .ReadOnlyField("pixelWidth", &CameraData::pixelWidth)
      .ReadOnlyField("pixelHeight", &CameraData::pixelHeight)
      .ReadOnlyField("depth", &CameraData::depth)
      .ReadOnlyField("cullingMask", &CameraData::cullingMask)
      .ReadOnlyField("isSceneViewCamera", &CameraData::isSceneViewCamera)
      .ReadOnlyField("isPreviewCamera", &CameraData::isPreviewCamera)
      .ReadOnlyField("colorTarget", &CameraData::colorTarget)
      .ReadOnlyField("depthTarget", &CameraData::depthTarget)
      .ReadOnlyField("shadowTarget", &CameraData::shadowTarget);
}

}  // namespace lua
