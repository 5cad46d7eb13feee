/*
 * Forwards settings calls to one process-wide store, owned by a function-local static that starts
 * out in memory. Open and OpenInMemory replace that store and destroy the old one, so later calls
 * reach the new one.
 */
#include "platform/engine/player_prefs.hpp"

#include <memory>

namespace engine {
namespace {

std::unique_ptr<SettingsStore>& Current() {
  // Built on the first call, so code running during static initialisation already finds a store.
  static std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>();
  return store;
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& folder) {
  // Constructed before the assignment, so a throw here leaves the current store untouched.
  auto opened = std::make_unique<SettingsStore>(folder / kFileName);
  Current() = std::move(opened);
}

void PlayerPrefs::OpenInMemory() { Current() = std::make_unique<SettingsStore>(); }

// The reference ends with its store, so it must not be kept across Open or OpenInMemory.
SettingsStore& PlayerPrefs::Store() { return *Current(); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store().SetString(key, value);
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Save(); }
void PlayerPrefs::SaveUnsynced() { Store().SaveUnsynced(); }

}  // namespace engine
