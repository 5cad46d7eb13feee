#pragma once

#include <memory>
#include <string>

#include "platform/engine/camera.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

// What the pipeline knows about the camera being drawn. Scripts get it through
// XLuaManager.GetCameraData.
struct CameraData {
  // Null for a record of no camera.
  Camera* camera = nullptr;
  std::string name;  // the camera's object name ("UICamera" for the interface camera)
  int pixelWidth = 0;
  int pixelHeight = 0;
  float depth = 0;
  std::int32_t cullingMask = -1;
  Color backgroundColor;
  // There is no editor here: no camera is the scene view or a preview.
  bool isSceneViewCamera = false;
  bool isPreviewCamera = false;
  // Default colour format, no depth, bilinear: what passes copy the camera's image into.
  RenderTextureDescriptor cameraTargetDescriptor;
  std::shared_ptr<RenderTexture> colorTarget;
  std::shared_ptr<RenderTexture> depthTarget;
  // The main light's shadow map as last drawn for this camera (1 x 1 while it has no shadow
  // casters).
  std::shared_ptr<RenderTexture> shadowTarget;
  // How far from the camera, along its view, shadows are drawn.
  float maxShadowDistance = 0;
};

// The lights of the frame.
struct LightData {
  // The main light (the first enabled directional light); null when the scene has none.
  Light* mainLight = nullptr;
};

// The frame's shadow settings, from the pipeline asset.
struct ShadowData {
  bool supportsMainLightShadows = false;
  // The shadow map's size before its atlas is laid out: with two cascades the atlas is half
  // as high.
  int mainLightShadowmapWidth = 0;
  int mainLightShadowmapHeight = 0;
  int mainLightShadowCascadesCount = 1;
  // The first three cascades' ends as shares of the shadow distance (with two, only x counts).
  Vector3 mainLightShadowCascadesSplit;
  bool supportsSoftShadows = false;
};

struct RenderingData {
  CameraData cameraData;
  LightData lightData;
  ShadowData shadowData;
  int frameCount = 0;
};

}  // namespace engine
