#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <memory>

#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/engine.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace core_testing {

// Files of a content source folder by asset address ("Assets/LuaScripts/...").
using ContentFiles = std::map<std::string, std::string>;

// A global script that returns its three tables and counts its frames.
inline const char* const kCountingGlobal = R"(
  local App = { frames = 0 }
  function App._OnUpdate(flag) App.frames = App.frames + 1 end
  Counting = App
  return App, {}, {}
)";

// Packs content into a temporary folder, runs a content system on it, and runs the "Game"
// scene of the app folder on a fresh engine with a log capture.
class ScriptHostTest : public ::testing::Test {
 protected:
  ScriptHostTest();
  ~ScriptHostTest() override;

  // Writes and packs the files, then starts a content system on them (the packaged content
  // of the bundle path rule).
  void Pack(const ContentFiles& files);
  // Loads "Game" and runs frames until the host has a runtime (or `frames` ran).
  XLuaManager* StartGame(int frames = 2);
  void Frames(int count);
  XLuaManager* Host() const { return XLuaManager::FindInstance(); }

  testing_support::TempDir folder;
  testing_support::LogCapture log;
  engine::Engine engine;
  std::unique_ptr<assets::ContentSystem> content;
};

}  // namespace core_testing
