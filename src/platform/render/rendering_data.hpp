#pragma once

#include <memory>
#include <string>

#include "platform/engine/camera.hpp"
#include "platform/engine/render_texture.hpp"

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
  // The main light's shadow map (1 x 1 while the scene has no shadow casters).
  std::shared_ptr<RenderTexture> shadowTarget;
};

struct RenderingData {
  CameraData cameraData;
  int frameCount = 0;
};

}  // namespace engine
