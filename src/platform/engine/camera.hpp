#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/color.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

enum class CameraClearFlags : std::uint8_t { SolidColor, Depth, Nothing };

// A camera of the scene. The render pipeline draws every enabled camera in depth order into its
// target texture, or into the screen when it has none. Cameras are told apart by the name of
// their object: the interface camera is the one named "UICamera".
class Camera : public Behaviour {
 public:
  ~Camera() override;

  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0, 0, 0, 1};
  // Bit n set: objects on layer n are drawn.
  std::int32_t cullingMask = -1;
  // Lower depths draw first.
  float depth = 0;
  std::shared_ptr<RenderTexture> targetTexture;
  // Projection settings as scenes and scripts give them. The render pipeline draws every
  // camera straight onto a plane in target pixels, so none of them changes what is drawn.
  bool orthographic = false;
  float orthographicSize = 5;
  float fieldOfView = 60;

  // The target texture's size, else the device profile's screen.
  int pixelWidth() const;
  int pixelHeight() const;

  // Between screen points (target pixels from the lower-left corner, z the distance in front of
  // the camera) and world points, as the pipeline draws: x and y are the same in both (the
  // interface's world units are screen pixels), and the camera looks along +z from its
  // position.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;

  // Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& allCameras() noexcept;
  // The first of them whose object is tagged "MainCamera"; failing that the first whose object
  // is named "Main Camera" (the name a new scene gives it, for scenes that carry no tags); else
  // null.
  static Camera* main() noexcept;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
