#include "platform/engine/device_info.hpp"

#include "platform/engine/engine.hpp"

namespace engine {

int Screen::width() { return Device::Current().screenWidth; }
int Screen::height() { return Device::Current().screenHeight; }
float Screen::dpi() { return static_cast<float>(Device::Current().screenDpi); }
Rect Screen::safeArea() {
  return Rect{0, 0, static_cast<float>(width()), static_cast<float>(height())};
}
ScreenOrientation Screen::orientation() {
  return height() >= width() ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

const std::string& SystemInfo::deviceModel() { return Device::Current().deviceModel; }
const std::string& SystemInfo::deviceUniqueIdentifier() {
  return Device::Current().deviceUniqueIdentifier;
}
const std::string& SystemInfo::operatingSystem() { return Device::Current().operatingSystem; }
int SystemInfo::systemMemorySize() { return Device::Current().systemMemorySize; }
int SystemInfo::processorCount() { return Device::Current().processorCount; }
int SystemInfo::processorFrequency() { return Device::Current().processorFrequency; }
int SystemInfo::graphicsMemorySize() { return Device::Current().graphicsMemorySize; }
const std::string& SystemInfo::graphicsDeviceName() { return Device::Current().graphicsDeviceName; }

RuntimePlatform Application::platform() { return Device::Current().platform; }
const std::string& Application::version() { return Device::Current().applicationVersion; }
const std::string& Application::identifier() { return Device::Current().applicationIdentifier; }
const std::string& Application::persistentDataPath() {
  return Device::Current().persistentDataPath;
}
const std::string& Application::streamingAssetsPath() {
  return Device::Current().streamingAssetsPath;
}
NetworkReachability Application::internetReachability() {
  return Device::Current().internetReachability;
}
bool Application::isMobilePlatform() {
  const RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
bool Application::isEditor() { return Device::Current().isEditor; }

int Application::targetFrameRate() {
  const Engine* engine = Engine::Current();
  return engine != nullptr ? engine->targetFrameRate() : -1;
}
void Application::set_targetFrameRate(int value) {
  if (Engine* engine = Engine::Current()) engine->set_targetFrameRate(value);
}
void Application::Quit() {
  if (Engine* engine = Engine::Current()) engine->Quit();
}

}  // namespace engine
