/*
 * Sorts the current device into level 1 (weakest) to 3 (strongest) and keeps the result in the
 * static DeviceLevel. Start chooses the way by platform: Android devices are scored from their
 * hardware figures through the range tables, iOS devices are looked up by model, and other
 * platforms get a fixed level.
 */
#include "core/device_system_info.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"

namespace {

// Models of level 2. A model in neither list gets level 3, so a new strong device needs no entry.
constexpr std::array<std::string_view, 17> kIosTier2{
    "iPhone7,1",  "iPhone7,2",  "iPhone8,1",  "iPhone8,2",  "iPhone8,4",  "iPhone9,1",
    "iPhone9,2",  "iPhone9,3",  "iPhone9,4",  "iPhone10,1", "iPhone10,4", "iPhone10,2",
    "iPhone10,5", "iPhone10,3", "iPhone10,6", "iPad7,11",   "iPad7,12"};

constexpr std::array<std::string_view, 18> kIosTier1{
    "iPad4,1", "iPad4,2", "iPad4,3",  "iPad4,4",  "iPad4,5", "iPad4,6",
    "iPad4,7", "iPad4,8", "iPad4,9",  "iPad5,1",  "iPad5,3", "iPad5,4",
    "iPad6,3", "iPad6,4", "iPad6,11", "iPad6,12", "iPad7,5", "iPad7,6"};

// The score of the first range that holds the measure; 0 when none does.
int Score(const std::map<int, ConfigData>& table, int measure) {
  // Ranges include min and exclude max: a memory size of 2048 falls in the second row and scores
  // 300, not 100.
  for (const auto& [key, range] : table) {
    if (range.min <= measure && measure < range.max) return range.score;
  }
  return 0;
}

template <std::size_t N>
bool Lists(const std::array<std::string_view, N>& models, std::string_view model) {
  // Matches the whole model string, case included; a bare "iPhone8" would not match "iPhone8,1".
  return std::find(models.begin(), models.end(), model) != models.end();
}

}  // namespace

// Holds 1, the weakest level, until Start has run.
int DeviceSystemInfo::DeviceLevel = 1;

// Each row is a key, then min, max and score. The key only sets the search order. Each max equals
// the next min, so there are no gaps; values below the first min or from 100000 up score 0.
const std::map<int, ConfigData> DeviceSystemInfo::MemeroyDict{
    {1, {1024, 2048, 100}}, {2, {2048, 3072, 300}}, {3, {3072, 4096, 500}},
    {4, {4096, 6144, 700}}, {5, {6144, 8192, 800}}, {6, {8192, 100000, 1000}}};

const std::map<int, ConfigData> DeviceSystemInfo::processorCountDict{{1, {2, 4, 100}},
                                                                     {2, {4, 6, 300}},
                                                                     {3, {6, 8, 600}},
                                                                     {4, {8, 10, 800}},
                                                                     {5, {10, 100000, 1000}}};

const std::map<int, ConfigData> DeviceSystemInfo::processorFrequencyDict{{1, {1000, 1500, 200}},
                                                                         {2, {1500, 1800, 300}},
                                                                         {3, {1800, 2000, 500}},
                                                                         {4, {2000, 2500, 800}},
                                                                         {5, {2500, 100000, 1000}}};

const std::map<int, ConfigData> DeviceSystemInfo::graphicsMemoryDict{{1, {512, 1024, 100}},
                                                                     {2, {1024, 2048, 300}},
                                                                     {3, {2048, 3072, 600}},
                                                                     {4, {3072, 4096, 800}},
                                                                     {5, {4096, 100000, 1000}}};

void DeviceSystemInfo::Start() {
  switch (engine::Device::Current().platform) {
    case engine::RuntimePlatform::Android:
      DealDeviceLevel();
      break;
    case engine::RuntimePlatform::IPhonePlayer:
      DealDeviceLevelIos();
      break;
    default:
      DeviceLevel = 3;
      break;
  }
}

void DeviceSystemInfo::DealDeviceLevel() {
  const auto& device = engine::Device::Current();
  // The weights add up to 1 and memory dominates. Memory 4096, 8 processors, frequency 2000 and
  // graphics memory 1024 give 490 + 80 + 80 + 30 = 680, level 2. With memory under 4096 the total
  // is at most 350 + 300 = 650, so level 3 is out of reach.
  const double total = Score(MemeroyDict, device.systemMemorySize) * 0.7 +
                       Score(processorCountDict, device.processorCount) * 0.1 +
                       Score(processorFrequencyDict, device.processorFrequency) * 0.1 +
                       Score(graphicsMemoryDict, device.graphicsMemorySize) * 0.1;
  // The limits belong to the higher level: a total of 400 is level 2, and 700 is level 3.
  DeviceLevel = total < 400 ? 1 : total < 700 ? 2 : 3;
  engine::Log::Info("Device Level：" + std::to_string(DeviceLevel));
}

void DeviceSystemInfo::DealDeviceLevelIos() {
  const std::string& model = engine::Device::Current().deviceModel;
  DeviceLevel = Lists(kIosTier2, model) ? 2 : Lists(kIosTier1, model) ? 1 : 3;
}
