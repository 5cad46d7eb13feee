#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/content_system.hpp"
#include "platform/device/phone.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace services_testing {

inline constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";
inline constexpr const char* kAttributionScript = "Assets/LuaScripts/sdk/AppFlyer.lua.txt";

// A fresh phone, settings store, configuration and engine with the app's scenes and every
// component type they use, the real services installed, and a log capture. The loading records
// land in the phone's call record as "BQReporter.PutRecordLoading(stage)", so that tests see
// them in order among the SDK calls.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest();
  ~ServicesTest() override;

  // Packs a global script (and the attribution component's script) and loads "Game": the
  // SDK start-up component's creation starts the script host. Runs `frames` frames.
  void StartGame(const std::string& global, const std::string& attribution = "return {}",
                 int frames = 2);
  void Frames(int count);

  static device::Phone& phone() { return device::Phone::Current(); }
  // The recorded calls as texts ("Target.method(a, b)"), of one stand-in when named.
  static std::vector<std::string> Calls(std::string_view target = {});

  testing_support::TempDir folder;
  testing_support::LogCapture log;
  engine::Engine engine;
  std::unique_ptr<assets::ContentSystem> content;
};

// An iPhone on iOS 17.2, where the Apple-only services run.
engine::DeviceProfile Iphone();

}  // namespace services_testing
