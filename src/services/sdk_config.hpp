#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A config file or variable that cannot be used; the message names the key.
class SDKConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The identifiers and keys the outside SDKs are configured with. None is built into the program:
// each starts empty and comes from a config file (a JSON object with these member names) or from
// the environment (PILEWISE_SDK_ followed by the member name, AD_IDs as a comma-separated list),
// the environment winning. Process-wide; the scripts may read and write every field but AD_IDs.
class SDKConfig {
 public:
  static inline std::string AppLovinSdkKey;
  static inline std::string GADApplicationIdentifier;
  static inline std::vector<std::string> AD_IDs;
  static inline std::string AppKey;
  static inline std::string APPSFLYER;
  static inline std::string appsflyerDevkey;
  static inline std::string appsId;
  static inline std::string FacebookAppId;
  static inline std::string TD_APPId;
  static inline std::string TD_ServerUrl;
  static inline std::string SettingsID_Android;
  static inline std::string RulesetID_Android;
  static inline std::string SettingsID_Ios;
  static inline std::string RulesetID_Ios;

  // Outside input is bounded: a value longer than this, or more AD_IDs than that, is refused.
  static constexpr std::size_t kMaxValueLength = 2048;
  static constexpr std::size_t kMaxAdIds = 1024;
  // The config file itself.
  static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1024} * 1024;

  // Every field empty.
  static void Reset();
  // Sets the fields a JSON object names; an unknown member or one of the wrong type throws
  // SDKConfigError, and nothing is changed then. Each returns the keys it set, in the order of
  // Keys(), so the host can say where its settings came from without showing their values.
  static std::vector<std::string_view> Load(std::string_view json);
  static std::vector<std::string_view> LoadFile(const std::filesystem::path& file);
  // The PILEWISE_SDK_* variables that are set and not empty.
  static std::vector<std::string_view> ApplyEnvironment();

  // The member names, in the order above.
  static const std::vector<std::string_view>& Keys();
};
