#pragma once

#include <string>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/sprite.hpp"

namespace engine {

enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5
};

// The statics scripts read about the device and the application, from the device profile
// (Device::Current) and the running engine. Main thread only.
class Screen {
 public:
  Screen() = delete;
  static int width();
  static int height();
  static float dpi();
  // The whole screen: the headless device has no notch or rounded corners.
  static Rect safeArea();
  // Portrait when the screen is taller than wide, else LandscapeLeft.
  static ScreenOrientation orientation();
};

class SystemInfo {
 public:
  SystemInfo() = delete;
  static const std::string& deviceModel();
  static const std::string& deviceUniqueIdentifier();
  static const std::string& operatingSystem();
  static int systemMemorySize();
  static int processorCount();
  static int processorFrequency();
  static int graphicsMemorySize();
  static const std::string& graphicsDeviceName();
};

class Application {
 public:
  Application() = delete;
  static RuntimePlatform platform();
  static const std::string& version();
  static const std::string& identifier();
  static const std::string& persistentDataPath();
  static const std::string& streamingAssetsPath();
  static NetworkReachability internetReachability();
  static bool isMobilePlatform();
  static bool isEditor();
  // The running engine's frame rate; -1 (as fast as it can) and setting it does nothing when no
  // engine runs.
  static int targetFrameRate();
  static void set_targetFrameRate(int value);
  // Ends the engine's run after this frame (OnApplicationQuit reaches every behaviour first).
  static void Quit();
};

}  // namespace engine
