#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/settings_store.hpp"

namespace engine {

// The process-wide settings store that the host code and the scripts share, as a phone offers
// it. Until Open is called it is a store in memory, so tests and tools that never name a data
// folder still work (and keep nothing).
//
// Main thread only, like the store behind it.
class PlayerPrefs {
 public:
  // The store file's name inside the persistent data folder.
  static constexpr std::string_view kFileName = "settings.sqlite";

  // Opens "<folder>/settings.sqlite" and makes it the process-wide store; at start-up the folder
  // is the device profile's persistentDataPath (or the one given on the command line). Writes not
  // yet saved in the store it replaces are dropped. On SettingsStoreError the previous store stays
  // in place.
  static void Open(const std::filesystem::path& folder);
  // Replaces the store with a fresh, empty one in memory.
  static void OpenInMemory();
  static SettingsStore& Store();

  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0F);
  static bool HasKey(std::string_view key);
  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Throws SettingsStoreError when the writes could not be committed (they stay pending).
  static void Save();
  // See SettingsStore::SaveUnsynced.
  static void SaveUnsynced();
};

}  // namespace engine
