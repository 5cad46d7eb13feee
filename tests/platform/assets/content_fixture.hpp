#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/assets/content_system.hpp"
#include "platform/engine/engine.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace assets_test {

inline constexpr const char* kGlobalScript = "Assets/LuaScripts/global/Global.lua.txt";
inline constexpr const char* kLevels = "Assets/Datas/levels.json";
inline constexpr const char* kNoise = "Assets/Datas/noise.bin";
inline constexpr const char* kRootTemplate = "Assets/Art/UIPrefab/UIRoot/UIRoot.prefab";
inline constexpr const char* kCoinImage = "Assets/Art/UIImages/coin.png";
inline constexpr const char* kAtlas = "Assets/Art/Atlas/Common.spriteatlas";
inline constexpr const char* kForestImage = "Assets/DLC/Forest/bg.png";

// An engine on a virtual clock, a content source (scripts, data with 600 KiB of noise, an
// interface template, images, an atlas and a DLC group "dlc_forest") packed as the application's
// packaged content, and a content system over it.
class ContentTest : public ::testing::Test {
 protected:
  ContentTest();
  ~ContentTest() override;

  std::filesystem::path source() const { return temp_ / "src"; }
  std::filesystem::path app() const { return temp_ / "app"; }
  std::filesystem::path data() const { return temp_ / "data"; }
  std::filesystem::path remote() const { return temp_ / "remote"; }

  // Rewrites the global script of the source (what a content update changes).
  void SetScript(const std::string& text);
  void PackApp();
  void PackRemote(const std::string& baseUrl);

  assets::ContentSystem& Start(assets::ContentSettings settings = {});
  void Stop() { content_.reset(); }
  assets::ContentSettings Settings() const;

  // Steps frames until the handle is done (a guard of some seconds fails the test).
  void Await(const assets::LoadHandle& handle);
  void Frames(int count);

  testing_support::TempDir temp_;
  testing_support::LogCapture log_;
  engine::Engine engine_;
  std::unique_ptr<assets::ContentSystem> content_;
};

}  // namespace assets_test
