#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform {
  Android,
  IPhonePlayer,
  LinuxPlayer,
  WindowsPlayer,
  OSXPlayer,
  LinuxEditor,
  WindowsEditor,
  OSXEditor,
};

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

std::string_view ToString(RuntimePlatform platform);
std::string_view ToString(NetworkReachability reachability);
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text);
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view text);

// A profile document that is not JSON, or a field that is unknown, of the wrong type or out of
// range; the message names the field.
class DeviceProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the phone would tell the host about itself and the installed application. The member
// initialisers describe the default device, a mid-range Android phone; a profile document (JSON
// with these member names) changes only the fields it names.
struct DeviceProfile {
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string operatingSystem = "Android OS 13 / API-33 (TQ3A.230901.001)";
  std::string deviceModel = "Google Pixel 6a";
  int systemMemorySize = 5632;  // MB
  int processorCount = 8;
  int processorFrequency = 2802;  // MHz
  int graphicsMemorySize = 2048;  // MB
  std::string deviceUniqueIdentifier = "7f3c2a9e5b1d4c8f9a6e0b2d4f8c1a37";
  std::string cultureName = "en-US";
  std::string systemLanguage = "English";
  std::string region = "US";
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string applicationVersion = "1.2.0";
  std::string applicationIdentifier = "com.pilewise.game";
  int screenWidth = 1080;
  int screenHeight = 2400;
  int screenDpi = 429;
  std::string graphicsDeviceName = "Mali-G78";
  bool isEditor = false;  // running inside the desktop editor
  std::string persistentDataPath = DefaultPersistentDataPath();
  std::string streamingAssetsPath;  // the packaged-content folder; empty until a caller sets one

  // "$XDG_DATA_HOME/pilewise", else "$HOME/.local/share/pilewise", else "pilewise-data".
  static std::string DefaultPersistentDataPath();

  // Reads a profile document over `base` (the default device when not given); fields the
  // document does not name keep their value there.
  static DeviceProfile FromJson(std::string_view text);
  static DeviceProfile FromJson(std::string_view text, const DeviceProfile& base);
  // Reads a profile document from a file (the `--device` option); errors name the file.
  static DeviceProfile Load(const std::filesystem::path& file);
};

// The profile of the device the process runs on. Process-wide because the engine's own
// statics (screen, application, system information) read it from everywhere; tests replace it
// with a Scope. Main thread only.
class Device {
 public:
  static const DeviceProfile& Current();
  static void SetCurrent(DeviceProfile profile);

  // Puts a profile in place for its own lifetime and restores the previous one afterwards.
  class Scope {
   public:
    explicit Scope(DeviceProfile profile);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    DeviceProfile previous_;
  };
};

}  // namespace engine
