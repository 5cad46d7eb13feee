/*
 * Releases load handles without letting a standard exception reach the caller, and tells whether
 * the device reports a network.
 */
#include "startup/hotfix_scene_helpers.hpp"

#include <fmt/format.h>

#include <exception>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"

namespace hotfix_scene {

void ReleaseLogged(assets::LoadHandle& handle, const char* format) {
  try {
    handle.Release();
  } catch (const std::exception& error) {
    // The format arrives as a run-time argument, so fmt cannot check it at compile time.
    engine::Log::Error(fmt::format(fmt::runtime(format), error.what()));
  }
}

bool NetworkReachable() {
  return engine::Device::Current().internetReachability !=
         engine::NetworkReachability::NotReachable;
}

}  // namespace hotfix_scene
