/*
 * Checks how DeviceSystemInfo::Start rates a device from 1 to 3. Each case installs a made-up
 * device profile for its duration, runs Start and reads the result from the static DeviceLevel.
 * Android is rated by hardware scores, iOS by model name, and the other platforms tried here get
 * 3.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/device_system_info.hpp"
#include "platform/engine/device_profile.hpp"
#include "support/log_capture.hpp"

namespace {

using engine::DeviceProfile;
using engine::RuntimePlatform;

// One row of the Android table. `tier` is the expected result and is not copied into the profile.
struct Hardware {
  int memory;
  int processors;
  int frequency;
  int graphics;
  int tier;
};

DeviceProfile Android(const Hardware& h) {
  DeviceProfile profile;
  profile.platform = RuntimePlatform::Android;
  profile.systemMemorySize = h.memory;
  profile.processorCount = h.processors;
  profile.processorFrequency = h.frequency;
  profile.graphicsMemorySize = h.graphics;
  return profile;
}

class AndroidTier : public ::testing::TestWithParam<Hardware> {};

TEST_P(AndroidTier, ComesFromTheWeightedHardwareScores) {
  engine::Device::Scope device(Android(GetParam()));
  testing_support::LogCapture log;
  // 0 is not a tier, so a value left by an earlier case cannot pass for a result.
  DeviceSystemInfo::DeviceLevel = 0;
  DeviceSystemInfo::Start();
  EXPECT_EQ(DeviceSystemInfo::DeviceLevel, GetParam().tier);
  // The colon in the message is the full-width character, not the ASCII one, and must match
  // exactly.
  EXPECT_EQ(log.Count(engine::LogType::Info, "Device Level：" + std::to_string(GetParam().tier)),
            1);
}

// The rows close in on both edges: 390 is tier 1 and 400 tier 2, 690 is tier 2 and 700 tier 3. A
// value on a range's border counts in the higher range, and values outside the ranges score
// nothing for their part.
INSTANTIATE_TEST_SUITE_P(
    Examples, AndroidTier,
    ::testing::Values(Hardware{3700, 8, 2000, 1024, 2},    // 350 + 80 + 80 + 30 = 540
                      Hardware{12000, 10, 3000, 4096, 3},  // 700 + 100 + 100 + 100
                      Hardware{1000, 16, 4000, 8192, 1},   // memory below every range: 300
                      Hardware{4096, 0, 0, 0, 2},          // 4096 belongs to 4096-6144: 490
                      Hardware{4095, 0, 0, 0, 1},          // 350
                      Hardware{3072, 0, 1800, 0, 2},       // 350 + 50 = 400, the lower edge
                      Hardware{3072, 2, 1500, 0, 1},       // 350 + 10 + 30 = 390
                      Hardware{6144, 8, 1800, 0, 2},       // 560 + 80 + 50 = 690
                      Hardware{6144, 8, 2000, 0, 3},       // 560 + 80 + 80 = 720
                      Hardware{8192, 0, 0, 0, 3},          // 700, the upper edge
                      Hardware{100000, 100000, 100000, 100000, 1}));  // past every range: 0

struct Model {
  RuntimePlatform platform;
  const char* model;
  int tier;
};

class ModelTier : public ::testing::TestWithParam<Model> {};

TEST_P(ModelTier, ComesFromTheModelListsOnIosAndIsThreeElsewhere) {
  DeviceProfile profile = Android({512, 1, 500, 128, 0});  // hardware that rates tier 1
  // Replaces the Android platform set by the helper; the weak hardware stays, so a 3 cannot come
  // from the scores.
  profile.platform = GetParam().platform;
  profile.deviceModel = GetParam().model;
  engine::Device::Scope device(profile);
  DeviceSystemInfo::DeviceLevel = 0;
  DeviceSystemInfo::Start();
  EXPECT_EQ(DeviceSystemInfo::DeviceLevel, GetParam().tier);
}

// Names are matched with case, so "iphone10,6" counts as unlisted and gets 3, like "iPhone11,2".
// The same iPad7,5 is 1 on iOS but 3 on Linux, and the Android row ignores its model name and is
// rated by hardware.
INSTANTIATE_TEST_SUITE_P(Examples, ModelTier,
                         ::testing::Values(Model{RuntimePlatform::IPhonePlayer, "iPhone10,6", 2},
                                           Model{RuntimePlatform::IPhonePlayer, "iPhone7,1", 2},
                                           Model{RuntimePlatform::IPhonePlayer, "iPad7,11", 2},
                                           Model{RuntimePlatform::IPhonePlayer, "iPad7,5", 1},
                                           Model{RuntimePlatform::IPhonePlayer, "iPad4,1", 1},
                                           Model{RuntimePlatform::IPhonePlayer, "iPhone11,2", 3},
                                           Model{RuntimePlatform::IPhonePlayer, "iphone10,6", 3},
                                           Model{RuntimePlatform::LinuxPlayer, "iPad7,5", 3},
                                           Model{RuntimePlatform::WindowsEditor, "iPad7,5", 3},
                                           Model{RuntimePlatform::Android, "iPhone10,6", 1}));

}  // namespace
