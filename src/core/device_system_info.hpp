#pragma once

#include <map>

// One score range of a hardware measure: min <= measure < max scores `score`.
struct ConfigData {
  int min;
  int max;
  int score;
};

// Rates the device into a performance tier: 1 (weak), 2 (middle), 3 (strong). Android devices
// are rated from four hardware measures of the device profile, iOS devices by model, every other
// platform is tier 3. The script host stores the tier as AppConfig.DEVICE_LEVEL.
class DeviceSystemInfo {
 public:
  DeviceSystemInfo() = delete;

  static int DeviceLevel;  // 1 until Start rates the device

  // Score tables keyed 1, 2, 3 ... in the order they are consulted.
  static const std::map<int, ConfigData> MemeroyDict;             // system memory, MB
  static const std::map<int, ConfigData> processorCountDict;      // processors
  static const std::map<int, ConfigData> processorFrequencyDict;  // MHz
  static const std::map<int, ConfigData> graphicsMemoryDict;      // graphics memory, MB

  // Rates engine::Device::Current() and sets DeviceLevel.
  static void Start();
  // Android: memory score x 0.7 + the three other scores x 0.1 each; below 400 is tier 1, below
  // 700 tier 2, else tier 3. Logs the tier.
  static void DealDeviceLevel();
  // iOS: tier 2 or 1 for the listed older models, 3 for every other.
  static void DealDeviceLevelIos();
};
