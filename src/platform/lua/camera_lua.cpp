#include "platform/engine/camera.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/render/rendering_data.hpp"

namespace lua {

void RegisterCamera(Registry& registry) {
  using engine::Camera;
  ClassBinding<Camera, engine::Behaviour>(registry, "Camera")
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Property("pixelWidth", &Camera::pixelWidth)
      .Property("pixelHeight", &Camera::pixelHeight);
}

void RegisterRenderTexture(Registry& registry) {
  using engine::RenderTexture;
  ClassBinding<RenderTexture, engine::Object>(registry, "RenderTexture")
      .Property("width", &RenderTexture::width)
      .Property("height", &RenderTexture::height);
}

// A copy the script owns; the camera in it is a weak handle, the targets shared.
void RegisterCameraData(Registry& registry) {
  using engine::CameraData;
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
