/*
 * Exercises the settings store mostly against real SQLite files in a temporary folder. Values
 * written through one store object are read back through another on the same file, so the checks
 * cover what reached the file and not what an object remembers. Separate connections, a thread and
 * a forked child stand in for other programs that lock, read or edit the file, or end abruptly.
 * The damage tests spoil a closed file and expect the next opening to move it aside. The last
 * tests drive the static PlayerPrefs, whose current store outlives a test, so they begin and end
 * with an in-memory one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/player_prefs.hpp"
#include "platform/engine/settings_store.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using engine::SettingsStoreError;
using ::testing::Contains;
using ::testing::HasSubstr;
using testing_support::LogCapture;
using testing_support::TempDir;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the caller opens it again.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> AsideFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  // The order of entries is unspecified, so a caller comparing contents has to sort them first.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Runs SQL on the file through a connection of its own, as another program would.
void Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Holds an exclusive lock on the file while it lives.
class ForeignLock {
 public:
  explicit ForeignLock(const fs::path& file) {
    sqlite3_open(file.string().c_str(), &db_);
    // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
    // statement, so the lock is held when the constructor returns.
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~ForeignLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  // A copy would roll back and close the same connection a second time.
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// Holds an exclusive lock on the file from a thread of its own for a while, as a second host
// saving to the same data folder would; the constructor returns once the lock is held.
class BriefForeignLock {
 public:
  BriefForeignLock(const fs::path& file, std::chrono::milliseconds hold) {
    std::promise<void> held;
    auto locked = held.get_future();
    // The hold time is copied because the thread reads it after the constructor may have returned.
    // The path is used only before the promise is set, while the constructor still waits, so a
    // reference is enough for it.
    holder_ = std::thread([&file, hold, &held] {
      sqlite3* db = nullptr;
      sqlite3_open(file.string().c_str(), &db);
      // The row uses kind 1, which the store reads as an integer: GetInt("other host") gives 7
      // once this is committed. The settings table must already exist.
      sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('other host', 1, 7)", nullptr,
                   nullptr, nullptr);
      held.set_value();
      std::this_thread::sleep_for(hold);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    });
    locked.wait();
  }
  // Joining waits for the commit and the close, so the lock is gone when the scope ends.
  ~BriefForeignLock() { holder_.join(); }
  BriefForeignLock(const BriefForeignLock&) = delete;
  BriefForeignLock& operator=(const BriefForeignLock&) = delete;

 private:
  std::thread holder_;
};

// Long enough for the tests that hold a lock for good to fail quickly.
constexpr std::chrono::milliseconds kShortWait{50};

class SettingsStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Initialised from dir, so it must be declared after it. Nothing here creates the prefs folder:
  // tests that open a store first leave that to the store, and those that write the file first
  // create it themselves.
  fs::path file = dir / "prefs" / "settings.sqlite";
};

TEST_F(SettingsStoreTest, SavedValuesOfEveryKindSurviveReopen) {
  // The explicit length keeps the bytes after the NUL: 4 for "zero", 1 for the NUL, 5 for "byte "
  // and 3 for one UTF-8 character make 13.
  const std::string awkward("zero\0byte \xE4\xB8\xAD", 13);
  {
    SettingsStore store(file);
    store.SetString("name", "pilewise");
    store.SetString("awkward", awkward);
    store.SetString("empty", "");
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    store.SetFloat("ratio", 0.1F);
    // SQLite turns a NaN bound as a floating-point value into NULL, so this checks that the store
    // gives NaN back all the same.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.Save();
  }
  SettingsStore store(file);
  EXPECT_EQ(store.GetString("name"), "pilewise");
  EXPECT_EQ(store.GetString("awkward"), awkward);
  EXPECT_TRUE(store.HasKey("empty"));
  // An empty string is a stored value, not an absent one, so the fallback must not appear.
  EXPECT_EQ(store.GetString("empty", "fallback"), "");
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store.GetFloat("ratio"), 0.1F);
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  EXPECT_FALSE(store.movedAsideTo().has_value());
}

TEST_F(SettingsStoreTest, AKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
  SettingsStore store(file);
  store.SetString("k", "7");
  // The text "7" is not converted to a number; the next write then replaces the text under the
  // same key.
  EXPECT_EQ(store.GetInt("k", -1), -1);
  store.SetInt("k", 7);
  EXPECT_EQ(store.GetString("k", "none"), "none");
  EXPECT_EQ(store.GetFloat("k", 2.5F), 2.5F);
  EXPECT_EQ(store.GetInt("k"), 7);
  store.Save();
  EXPECT_EQ(SettingsStore(file).GetInt("k"), 7);
  EXPECT_EQ(SettingsStore(file).GetString("absent", "dflt"), "dflt");
}

TEST_F(SettingsStoreTest, UnsavedWritesAreSeenAtOnceButNotAfterReopen) {
  {
    SettingsStore store(file);
    store.SetInt("kept", 1);
    store.Save();
    store.SetInt("kept", 2);
    store.SetString("lost", "x");
    store.DeleteKey("kept");
    EXPECT_FALSE(store.HasKey("kept"));
    EXPECT_EQ(store.GetString("lost"), "x");
  }
  SettingsStore store(file);
  // Neither the pending 2 nor the deletion reached the file, so closing a store does not save it.
  EXPECT_EQ(store.GetInt("kept"), 1);
  EXPECT_FALSE(store.HasKey("lost"));
}

TEST_F(SettingsStoreTest, DeletionsAreSavedLikeWrites) {
  {
    SettingsStore store(file);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    store.Save();
    // The key is already in the file, so the deletion itself has to be saved; dropping a pending
    // write would not be enough.
    store.DeleteKey("a");
    store.Save();
  }
  {
    SettingsStore store(file);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    store.DeleteAll();
    store.SetInt("after", 9);  // written after the clear in the same batch: must survive it
    EXPECT_FALSE(store.HasKey("b"));
    store.Save();
  }
  SettingsStore store(file);
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_EQ(store.GetInt("after"), 9);
}

TEST_F(SettingsStoreTest, AFailedSaveKeepsTheWritesForARetry) {
  SettingsStore store(file, kShortWait);
  store.SetInt("saved", 1);
  store.Save();
  store.SetInt("pending", 2);
  {
    ForeignLock lock(file);
    // The lock lasts for the whole block, so the save runs out its 50 ms wait and throws.
    EXPECT_THROW(store.Save(), SettingsStoreError);
  }
  EXPECT_EQ(store.GetInt("pending"), 2);
  // Nothing sets the value again: the retry must still carry the write that failed.
  store.Save();
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("saved"), 1);
  EXPECT_EQ(reopened.GetInt("pending"), 2);
}

// A save that does not wait for the disk still outlives the program that made it: a child
// process saves and ends without closing the store, as a crash would end it.
TEST_F(SettingsStoreTest, AnUnsyncedSaveOutlivesAProgramThatEndsWithoutClosingTheStore) {
  {
    SettingsStore store(file);
    store.SetInt("synced", 1);
    store.Save();
  }
  // The parent's store is closed before the fork, because an SQLite connection must not be carried
  // into a child process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* store = new SettingsStore(file);  // never closed
    store->SetInt("unsynced", 2);
    store->DeleteKey("synced");
    store->SaveUnsynced();
    // Ends the child without running destructors or exit handlers, and keeps it from going on with
    // the parent's checks.
    std::_Exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("unsynced"), 2);
  EXPECT_FALSE(reopened.HasKey("synced"));
  EXPECT_FALSE(reopened.movedAsideTo().has_value());
}

TEST_F(SettingsStoreTest, AFailedUnsyncedSaveKeepsTheWritesAndLaterSavesWaitForTheDiskAgain) {
  SettingsStore store(file, kShortWait);
  store.SetInt("pending", 2);
  {
    ForeignLock lock(file);
    EXPECT_THROW(store.SaveUnsynced(), SettingsStoreError);
  }
  store.SaveUnsynced();
  store.SetInt("after", 3);
  store.Save();
  SettingsStore other(file);
  EXPECT_EQ(other.GetInt("pending"), 2);
  EXPECT_EQ(other.GetInt("after"), 3);
}

// A file of the old journal kind that another program is reading when the store opens it.
TEST_F(SettingsStoreTest, AFileAnotherProgramIsReadingOpensInItsOldJournalMode) {
  fs::create_directories(file.parent_path());
  Sql(file,
      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
      "INSERT INTO settings VALUES ('kept', 1, 4)");
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &reader), SQLITE_OK);
  // BEGIN alone takes no lock; the SELECT takes a shared one that lasts until COMMIT. That keeps
  // the store from changing the journal mode, which needs the file to itself.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM settings", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    SettingsStore store(file, kShortWait);
    EXPECT_EQ(store.GetInt("kept"), 4);
    EXPECT_FALSE(store.movedAsideTo().has_value());
    // With a rollback journal, a writer cannot commit while a reader holds its shared lock, so the
    // reader has to finish before the save.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    store.SetInt("later", 5);
    store.SaveUnsynced();
  }
  sqlite3_close(reader);
  const SettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("kept"), 4);
  EXPECT_EQ(reopened.GetInt("later"), 5);
}

TEST_F(SettingsStoreTest, AStoreLockedByAnotherProgramIsAnErrorAndStaysInPlace) {
  {
    SettingsStore store(file);
    store.SetString("precious", "yes");
    store.Save();
  }
  {
    ForeignLock lock(file);
    EXPECT_THROW(SettingsStore(file, kShortWait), SettingsStoreError);
  }
  // A lock passes, so it must not be taken for damage: no copy is set aside and the value is still
  // there afterwards.
  EXPECT_TRUE(AsideFiles(file.parent_path()).empty());
  EXPECT_EQ(SettingsStore(file).GetString("precious"), "yes");
}

TEST_F(SettingsStoreTest, TwoStoresOnOneFileWaitForABriefForeignTransaction) {
  SettingsStore first(file);
  SettingsStore second(file);
  first.SetInt("first", 1);
  second.SetString("second", "2");
  {
    // These stores use the default wait, which has to outlast the 300 ms hold.
    BriefForeignLock lock(file, std::chrono::milliseconds{300});
    EXPECT_NO_THROW(first.Save());
    EXPECT_NO_THROW(second.Save());
  }
  {
    BriefForeignLock lock(file, std::chrono::milliseconds{300});
    const SettingsStore opened(file);
    EXPECT_EQ(opened.GetInt("other host"), 7);
  }
  const SettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("first"), 1);
  EXPECT_EQ(reopened.GetString("second"), "2");
}

struct Damage {
  // Becomes part of the test's name, so it must be unique and made of characters allowed there.
  const char* name;
  std::function<void(const fs::path&)> apply;
};

class DamagedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsReportedMovedAsideUntouchedAndReplacedByAFreshStore) {
  {
    SettingsStore store(file);
    // The values alone take 400 * 64 = 25600 bytes, so the file reaches well past the first 4096
    // bytes that PagesOverwritten spares.
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(64, 'v'));
    store.Save();
  }
  GetParam().apply(file);
  const bool wasFolder = fs::is_directory(file);
  // Read before the next opening, which moves the damaged file away.
  const std::string damagedBytes = wasFolder ? std::string() : ReadBytes(file);

  LogCapture log;
  {
    SettingsStore store(file);
    ASSERT_TRUE(store.movedAsideTo().has_value());
    EXPECT_EQ(log.Count(engine::LogType::Error, "is damaged or unreadable"), 1);
    EXPECT_THAT(log.messages(), Contains(HasSubstr(store.movedAsideTo()->string())));
    EXPECT_EQ(fs::is_directory(*store.movedAsideTo()), wasFolder);
    if (!wasFolder) {
      EXPECT_EQ(ReadBytes(*store.movedAsideTo()), damagedBytes);
    }
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("fresh", 1);
    store.Save();
  }
  // Without this the error from the first opening would be counted against the second.
  log.Clear();
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("fresh"), 1);
  EXPECT_FALSE(reopened.movedAsideTo().has_value());
  EXPECT_EQ(log.Count(engine::LogType::Error, "damaged"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStoreTest,
    ::testing::Values(
        Damage{"NotADatabase",
               [](const fs::path& f) { WriteBytes(f, "this is not a settings store\n"); }},
        Damage{"Truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        Damage{"PagesOverwritten",
               [](const fs::path& f) {
                 std::string bytes = ReadBytes(f);
                 // Leaves the first 4096 bytes, SQLite's file header among them, and then changes
                 // every seventh byte: 4096, 4103, 4110 and so on.
                 for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x5A';
                 WriteBytes(f, bytes);
               }},
        Damage{"RowOfAnotherKind",
               [](const fs::path& f) {
                 // The database stays sound for SQLite; only the pairing of the integer kind with
                 // a text value is wrong.
                 Sql(f, "INSERT INTO settings (key, kind, value) VALUES ('bad', 1, 'text')");
               }},
        Damage{"ForeignTable",
               [](const fs::path& f) {
                 Sql(f, "DROP TABLE settings; CREATE TABLE settings (x INTEGER)");
               }},
        Damage{"FolderInItsPlace",
               [](const fs::path& f) {
                 // A folder cannot be created while a file has its name.
                 fs::remove(f);
                 fs::create_directory(f);
               }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  fs::create_directories(file.parent_path());
  WriteBytes(file, "first damaged copy");
  { SettingsStore store(file); }
  // Overwrites the fresh store that the first opening left here, so the second opening needs
  // another name for its copy.
  WriteBytes(file, "second damaged copy");
  { SettingsStore store(file); }
  const auto aside = AsideFiles(file.parent_path());
  ASSERT_EQ(aside.size(), 2U);
  std::vector<std::string> contents{ReadBytes(aside[0]), ReadBytes(aside[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged copy", "second damaged copy"}));
}

TEST_F(SettingsStoreTest, AStoreInMemoryWorksAndWritesNoFile) {
  SettingsStore store;
  store.SetString("k", "v");
  store.Save();
  EXPECT_EQ(store.GetString("k"), "v");
  EXPECT_TRUE(store.file().empty());
}

TEST(PlayerPrefs, StartsInMemoryAndOpensTheStoreOfADataFolder) {
  TempDir dir;
  engine::PlayerPrefs::OpenInMemory();
  engine::PlayerPrefs::SetInt("before", 1);
  engine::PlayerPrefs::Save();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("before"), 1);

  engine::PlayerPrefs::Open(dir.path());
  // Opening a folder replaces the current store; values held in memory are not carried over.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("before"));
  engine::PlayerPrefs::SetString("name", "pilewise");
  engine::PlayerPrefs::Save();
  EXPECT_EQ(engine::PlayerPrefs::Store().file(), dir / engine::PlayerPrefs::kFileName);

  // Leaves the folder's store first, so the name read below has to come from the file.
  engine::PlayerPrefs::OpenInMemory();
  engine::PlayerPrefs::Open(dir.path());
  EXPECT_EQ(engine::PlayerPrefs::GetString("name"), "pilewise");
  engine::PlayerPrefs::OpenInMemory();
}

TEST(PlayerPrefs, AFolderThatCannotHoldAStoreLeavesThePreviousStoreInPlace) {
  TempDir dir;
  WriteBytes(dir / "plain-file", "x");
  engine::PlayerPrefs::OpenInMemory();
  engine::PlayerPrefs::SetInt("kept", 5);
  EXPECT_THROW(engine::PlayerPrefs::Open(dir / "plain-file"), SettingsStoreError);
  // The new store must open successfully before the old one is given up.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("kept"), 5);
  engine::PlayerPrefs::OpenInMemory();
}

}  // namespace
