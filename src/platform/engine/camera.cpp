/*
 * Keeps one shared list of enabled cameras: OnEnable appends, while OnDisable and the destructor
 * erase. main() and allCameras() read that list; the size and point conversions use only the
 * camera's own target and position.
 */
#include "platform/engine/camera.hpp"

#include <algorithm>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/game_object.hpp"

namespace engine {
namespace {

// Main thread only, like every behaviour hook that changes it.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

Camera::~Camera() { std::erase(Enabled(), this); }

int Camera::pixelWidth() const {
  return targetTexture ? targetTexture->width() : Device::Current().screenWidth;
}

int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : Device::Current().screenHeight;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  // With the camera at z -10, a screen z of 10 gives world z 0.
  return {screen.x, screen.y, transform().position().z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return {world.x, world.y, world.z - transform().position().z};
}

// This is the live list, so enabling or disabling a camera while iterating over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::allCameras() noexcept { return Enabled(); }

Camera* Camera::main() noexcept {
  // All tags are checked before any name, so a tagged camera enabled later still wins.
  for (Camera* camera : Enabled()) {
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  for (Camera* camera : Enabled()) {
    if (camera->gameObject().name() == "Main Camera") return camera;
  }
  return nullptr;
}

void Camera::OnEnable() {
  auto& cameras = Enabled();
  if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

}  // namespace engine
