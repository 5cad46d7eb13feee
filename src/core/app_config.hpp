#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/secure_slot.hpp"

// Every settings-store key the host itself reads or writes. Two more are made from
// AppConfig::HadHotFixKey(): that key itself (1 once content has been downloaded for this
// application and code version) and HadHotFixKey() + a DLC group name (the record that the group
// was downloaded before).
namespace settings_keys {
inline constexpr std::string_view kDebugOpen = "DebugOpen";        // int: debug mode switch
inline constexpr std::string_view kCodeVersion = "codeVersion";    // string: installed code version
inline constexpr std::string_view kLan = "LAN";                    // int: 1 = use a test server
inline constexpr std::string_view kLanIp = "LAN_IP";               // int: 1 = local-network server
inline constexpr std::string_view kNeedHotFix = "NeedHotFix";      // int: content update pending
inline constexpr std::string_view kForcedHotfix = "ForcedHotfix";  // int: it may not be skipped
inline constexpr std::string_view kCurVersioncode = "curVersioncode";  // string: its app version
inline constexpr std::string_view kCurHotfixcode = "curHotfixcode";    // int: its code version
inline constexpr std::string_view kDownloadAsset = "DownloadAsset";    // int: 0 = interrupted
inline constexpr std::string_view kLastId = "LastId";                  // string: player's game id
inline constexpr std::string_view kAppleId = "AppleId";                // string
inline constexpr std::string_view kFacebookId = "FacebookId";          // string
inline constexpr std::string_view kDlcSpecialCanShow = "DLC_Special_CanShow";        // int
inline constexpr std::string_view kAllDlcDownloaded = "All_Dlc_Downloaded";          // int
inline constexpr std::string_view kTamselAndrodiDeviceId = "TamselAndrodiDeviceId";  // string
inline constexpr std::string_view kLoadingTimes = "LoadingTimes";  // string: today's date and count
inline constexpr std::string_view kTaskGroupBq = "taskGroup_bq";   // int: analytics task group
inline constexpr std::string_view kInstalldate = "Installdate";    // string: first-run date
inline constexpr std::string_view kAppleUserId = "AppleUserId";    // string: Sign in with Apple
inline constexpr std::string_view kBqOnlyOne = "BQOnlyOne";        // string: attribution reported
}  // namespace settings_keys

// The process-wide settings of the host: build-time defaults, the developer switches kept in the
// settings store, and generic reads and writes of string and integer keys in the settings store
// (engine::PlayerPrefs) or in the secure slot. A static class whose state starts from the defaults
// at process start and lives for the process, across restarts of the script host.
//
// Property reads go to the store every time, so a change made by a script shows at the next read.
// Main thread only, like the settings store.
class AppConfig {
 public:
  AppConfig() = delete;

  static constexpr std::string_view kDefaultCodeVersion = "24060400";

  // Fields scripts read and write.
  static std::string codeVersion;      // build-time code version; fallback of CodeVersion()
  static int lan;                      // fallback of LAN() while "LAN" is absent
  static int debug;                    // fallback of Debug() while "DebugOpen" is absent
  static int target_frame_frame;       // backing value of TARGET_FRAME_RATE
  static int device_level;             // backing value of DEVICE_LEVEL
  static std::string DLC_Release_URL;  // release content base address
  static std::string DLC_Debug_URL;    // DLC_Release_URL + "Debug/"

  // Game server base addresses, each ending in "/" so that routes can be appended directly.
  static const std::string& ReleaseServerAddress();
  static const std::string& TestServerAddress();
  static const std::string& LanServerAddress();

  // Points all three server addresses at one backend (`--server`), so it answers whichever one
  // the LAN switches choose. Throws std::invalid_argument unless `base` is an http:// or https://
  // address; a missing final "/" is added.
  static void OverrideServerAddress(std::string_view base);
  // Sets the release content base (`--content-base`) and the debug one derived from it; same
  // rules as OverrideServerAddress.
  static void OverrideContentBase(std::string_view releaseBase);
  // Applies PILEWISE_SERVER and PILEWISE_CONTENT_BASE when set and not empty, as the two
  // overrides above. Throws std::invalid_argument naming the variable when one is not an address.
  static void ApplyEnvironment();
  // The state of a fresh process: build-time defaults, no overrides, the Android secure slot.
  static void ResetToDefaults();

  // Replaces the secure slot (the device bridge does this on iOS); null puts the Android one back.
  static void SetSecureSlot(std::unique_ptr<SecureSlot> slot);

  // Settings store: the stored text, "" when absent. Secure slot: the member `key` of the slot's
  // JSON object as text, "" when the slot is empty or has no such member. A slot that is not a
  // JSON object throws (nlohmann::json::exception or std::runtime_error).
  static std::string GetConfigString(std::string_view key, bool iskeychain);
  // As GetConfigString; -1 stands for absent. A secure member that is not a 32-bit integer throws.
  static int GetConfigInt(std::string_view key, bool iskeychain);
  // Settings store: store and save at once (engine::SettingsStoreError when the save fails).
  // Secure slot: set the member in the slot's object and write the whole object back.
  static void SetConfigString(std::string_view key, std::string_view value, bool iskeychain);
  static void SetConfigInt(std::string_view key, int value, bool iskeychain);

  static int Debug();
  static void SetDebug(int value);
  // The stored "codeVersion", or codeVersion when that is empty. Setting it stores the key only.
  static std::string CodeVersion();
  static void SetCodeVersion(std::string_view value);
  static int LAN();
  static void SetLAN(int value);
  // The stored "LAN_IP"; when absent 0 on iOS 17 devices and 1 on every other device.
  static int LAN_IP();
  static void SetLAN_IP(int value);
  static std::string ServerAddress();
  // Application version + "hadhotfix" + codeVersion (the field, not the stored code version).
  static std::string HadHotFixKey();
  static int TARGET_FRAME_RATE();
  static void SetTARGET_FRAME_RATE(int value);
  static int DEVICE_LEVEL();
  static void SetDEVICE_LEVEL(int value);
};
