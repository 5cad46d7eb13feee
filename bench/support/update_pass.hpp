#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/content_system.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"

namespace bench_support {

class UpdateBuilds;

// One start of a device whose packaged content is older than the remote build, wired as the
// host's application wires a start (services, the game server's version check, the content
// system on the remote build) with everything but the pass itself made in the constructor:
// a fresh data folder, settings store, engine with the "Game" and "Hotfix" scenes.
class UpdatePass {
 public:
  UpdatePass(const UpdateBuilds& builds, const std::filesystem::path& dataFolder);
  ~UpdatePass();
  UpdatePass(const UpdatePass&) = delete;
  UpdatePass& operator=(const UpdatePass&) = delete;

  // Loads "Game" and steps frames of 1/60 s until the new scripts' _OnUpdate has run once:
  // version check, "Hotfix" (catalog check and update, the download of every changed bundle,
  // each verified), "Game" again and the start of the scripts from the cache. A frame with
  // transfers under way lasts until data arrives or its own length has passed, as on a device
  // whose frame loop runs at full speed; otherwise frames follow each other at once. Returns
  // what went wrong, or "" when the new scripts ran.
  std::string Run();

 private:
  engine::Device::Scope device_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<assets::ContentSystem> content_;
};

}  // namespace bench_support
