#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/color.hpp"
#include "platform/engine/render_texture.hpp"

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

  // The target texture's size, else the device profile's screen.
  int pixelWidth() const;
  int pixelHeight() const;

  // Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& allCameras() noexcept;
  // The first of them whose object is named "Main Camera" (objects carry no tags here, so the
  // main camera is known by the name a new scene gives it), or null.
  static Camera* main() noexcept;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
