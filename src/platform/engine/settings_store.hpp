#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A store file that could be neither used nor moved aside, or a save that did not reach the disk.
class SettingsStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The persistent key-value store of the application: strings, 32-bit integers and floats by key,
// kept in one SQLite file. A key holds one value of one kind; writing another kind replaces it,
// and reading a key as a kind it does not hold gives the caller's default.
//
// Writes are held in memory (reads see them at once) until Save, which commits them all in one
// transaction: a crash loses the unsaved writes and nothing that was saved before.
//
// The file keeps a write-ahead log, so that a save is one synced append rather than a journal
// file made, synced and deleted; SQLite folds the log back into the file as it grows and when
// the last connection closes. SaveUnsynced is for counters that a power cut may set back by one.
//
// Not thread-safe: use it from the main thread only.
class SettingsStore {
 public:
  // A store that lives in memory only; it starts empty and Save keeps nothing past its life.
  SettingsStore();

  // How long opening and saving wait for another connection's transaction on the file (a
  // second host on the same data folder) before giving up.
  static constexpr std::chrono::milliseconds kBusyTimeout{2000};

  // Opens the store file, creating it and its folder when missing. A file that is damaged or
  // cannot be read is never emptied: it is renamed "<file>.corrupt-<UTC timestamp>" (see
  // movedAsideTo), the move is reported with Log::Error, and a fresh store starts in its place.
  // Throws SettingsStoreError when the file can be neither opened nor moved aside, or when another
  // connection holds it locked for longer than busyTimeout.
  explicit SettingsStore(std::filesystem::path file,
                         std::chrono::milliseconds busyTimeout = kBusyTimeout);

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0F) const;
  bool HasKey(std::string_view key) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Commits every write since the last Save in one transaction, waiting up to the busy timeout
  // for another connection's transaction to end. On failure it throws
  // SettingsStoreError, the file keeps what it held, and the writes stay pending for a retry.
  void Save();
  // Commits like Save but returns without waiting for the disk: a crash of the program loses
  // nothing, a power cut before the next Save may lose this commit, and the file stays sound
  // either way. Where the file could not take a write-ahead log it is Save.
  void SaveUnsynced();

  // Empty for a store in memory.
  const std::filesystem::path& file() const noexcept { return file_; }
  // Where a damaged file found at opening was moved; empty when none was.
  const std::optional<std::filesystem::path>& movedAsideTo() const noexcept {
    return movedAsideTo_;
  }

 private:
  using Value = std::variant<std::string, std::int32_t, float>;
  struct Connection;

  void Commit(bool synced);
  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;
  template <class T>
  const T* FindAs(std::string_view key) const;

  std::filesystem::path file_;
  std::optional<std::filesystem::path> movedAsideTo_;
  std::unique_ptr<Connection> db_;
  std::map<std::string, Value, std::less<>> values_;  // what a read sees: saved plus pending
  std::set<std::string, std::less<>> dirty_;          // keys written or deleted since the last Save
  bool clearAll_ = false;                             // DeleteAll since the last Save
};

}  // namespace engine
