#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/wall_clock.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace analytics_testing {

// A local time in the zone the fixture pins (UTC).
engine::WallClock::TimePoint At(int year, int month, int day, int hour, int minute = 0);

// The default device, its data folder a fresh temporary one.
engine::DeviceProfile DeviceIn(const testing_support::TempDir& folder);

// A fresh engine, the default device on a temporary data folder, an empty settings store in memory,
// the clock pinned to 8:00 on 5 March 2026 in a zone of UTC, and a log capture.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest();
  ~AnalyticsTest() override;

  // Runs frames until `done` holds or five seconds of real time have passed; says which.
  bool FramesUntil(const std::function<bool()>& done);
  // Runs frames for a short real time, for checking that something does not happen.
  void FramesFor(int milliseconds);

  testing_support::TempDir folder;
  engine::Device::Scope device{DeviceIn(folder)};
  testing_support::LogCapture log;
  engine::Engine engine;
};

// The member names of a JSON object text, in the order they appear.
std::vector<std::string> MemberNames(const std::string& json);

}  // namespace analytics_testing
