/*
 * Holds settings in a map in memory and writes the changes to an SQLite table when asked to save.
 * Opening reads the whole table into values_, so the getters work from memory alone. Setters and
 * deletions change the map and leave notes in dirty_ and clearAll_, which Commit carries out in
 * one transaction and forgets only after it succeeds. SQLite errors travel inside as
 * SqliteFailure, whose code decides whether a file is moved aside and replaced, and reach callers
 * as SettingsStoreError.
 */
#include "platform/engine/settings_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/log.hpp"

namespace engine {
namespace {

// These numbers are stored in the `kind` column, so changing one would make existing rows fail the
// check in Open.
enum class Kind : int { String = 0, Int = 1, Float = 2 };

// A failure inside SQLite, with its primary result code so the caller can tell a damaged file
// from a busy or full one.
class SqliteFailure : public std::runtime_error {
 public:
  // Extended SQLite codes keep the primary code in their low byte: 266, a failed read, becomes 10,
  // SQLITE_IOERR.
  SqliteFailure(int code, const std::string& what) : std::runtime_error(what), code_(code & 0xFF) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

struct DatabaseCloser {
  // The v2 call puts off the real closing until the connection's last statement has been
  // finalized.
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The message belongs to the connection's latest failure, so call this before other work on the
// connection replaces it.
[[noreturn]] void Fail(sqlite3* db, int code, std::string_view doing) {
  throw SqliteFailure(code, fmt::format("{}: {}", doing, sqlite3_errmsg(db)));
}

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  // The persistent flag tells SQLite that the statement is likely to be kept and used many times.
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) Fail(db, rc, sql);
  return statement;
}

// Runs a statement that returns no rows and makes it ready for the next use.
void Run(sqlite3* db, sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  // Done before the result is checked, so a failed statement can be used again too. Resetting
  // after a failed step reports the same error, so Fail still finds its message.
  sqlite3_reset(statement);
  // Bound texts are pointers into the caller's strings; clearing them leaves none behind in a
  // statement that outlives those strings.
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) Fail(db, rc, sqlite3_sql(statement));
}

// Codes that say the file is in use or the machine is short of something, not that the file
// is bad: moving it aside would throw good settings away.
bool IsDamage(int code) {
  // Compares primary codes, so it relies on SqliteFailure having dropped the extended part.
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

void Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  // The overload with an error code does not throw for a failed rename, so callers get a
  // SettingsStoreError instead of a filesystem_error.
  std::filesystem::rename(from, to, error);
  if (error) {
    throw SettingsStoreError(
        fmt::format("settings store: could not move \"{}\" aside to \"{}\": {}", from.string(),
                    to.string(), error.message()));
  }
}

// Moves the damaged file, and any journal SQLite left beside it, out of the way. A journal left
// behind would be replayed into the fresh store.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
  const std::string stamp = UtcStamp();
  auto target = std::filesystem::path(file) += ".corrupt-" + stamp;
  // The stamp counts whole seconds, so a second file moved within the same second gets \"-2\", the
  // next \"-3\".
  for (int n = 2; std::filesystem::exists(target); ++n) {
    target = std::filesystem::path(file) += fmt::format(".corrupt-{}-{}", stamp, n);
  }
  Rename(file, target);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const auto side = std::filesystem::path(file) += suffix;
    // SQLite finds a journal by the database's name plus the suffix, so each one takes the new
    // name with its suffix at the end and stays paired with the moved file.
    if (std::filesystem::exists(side)) Rename(side, std::filesystem::path(target) += suffix);
  }
  return target;
}

}  // namespace

struct SettingsStore::Connection {
  // Declared before the statements, so it is destroyed after them.
  Database db;
  Statement upsert;
  Statement erase;
  Statement clear;
  Statement begin;
  Statement commit;
  Statement rollback;
  Statement syncLater;  // set only when the file keeps a write-ahead log
  Statement syncNow;

  // Opens the database and reads every row into `values`. Rows that this store could not have
  // written count as damage, like a broken page would.
  static std::unique_ptr<Connection> Open(const std::string& target,
                                          std::chrono::milliseconds busyTimeout,
                                          std::map<std::string, Value, std::less<>>& values);
  // A null value deletes the key's row.
  void Write(const std::string& key, const Value* value) const;
};

std::unique_ptr<SettingsStore::Connection> SettingsStore::Connection::Open(
    const std::string& target, std::chrono::milliseconds busyTimeout,
    std::map<std::string, Value, std::less<>>& values) {
  auto connection = std::make_unique<Connection>();
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a connection even when opening fails, and it must still be closed,
  // so it is owned before the result is checked. It is null only when there was no memory for it,
  // hence the other source for the message below.
  connection->db.reset(raw);
  if (rc != SQLITE_OK) {
    throw SqliteFailure(rc, fmt::format("cannot open: {}",
                                        raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3* db = raw;
  // SQLite takes an int: longer waits are cut to its maximum, and negative ones become 0, which
  // means no waiting.
  sqlite3_busy_timeout(db, static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
                               busyTimeout.count(), 0, std::numeric_limits<int>::max())));

  // A foreign file fails here already. A file that another connection is reading in its old
  // journal mode keeps that mode until a later opening finds it free.
  const Statement journal = Prepare(db, "PRAGMA journal_mode=WAL");
  bool writeAheadLog = false;
  if (const int step = sqlite3_step(journal.get()); step == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
    writeAheadLog = mode != nullptr && std::string_view(mode) == "wal";
  } else if ((step & 0xFF) != SQLITE_BUSY && (step & 0xFF) != SQLITE_LOCKED) {
    Fail(db, step, "journal");
  }
  sqlite3_reset(journal.get());
  // With a write-ahead log, reads would not wait for another connection's transaction and could
  // miss what it is about to commit: the whole reading goes inside one write transaction. (A
  // rollback journal makes readers wait already.)
  if (writeAheadLog) Run(db, Prepare(db, "BEGIN IMMEDIATE").get());

  const Statement check = Prepare(db, "PRAGMA quick_check");
  if (const int step = sqlite3_step(check.get()); step != SQLITE_ROW) Fail(db, step, "quick_check");
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  // quick_check gives the single row \"ok\" when it finds nothing wrong, and otherwise rows
  // describing problems, so the first row decides.
  if (verdict == nullptr || std::string_view(verdict) != "ok") {
    // Raised under a damage code so that the constructor treats a failed check like an unreadable
    // file.
    throw SqliteFailure(SQLITE_CORRUPT,
                        fmt::format("integrity check: {}", verdict != nullptr ? verdict : "?"));
  }
  sqlite3_reset(check.get());

  Run(db, Prepare(db,
                  "CREATE TABLE IF NOT EXISTS settings ("
                  "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")
              .get());

  // Rows gather here and reach `values` only once everything has succeeded. The file constructor
  // may open twice into the same map, so a failed first try must leave nothing in it.
  std::map<std::string, Value, std::less<>> loaded;
  const Statement select = Prepare(db, "SELECT key, kind, value FROM settings");
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
        sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
      throw SqliteFailure(SQLITE_CORRUPT, "a row without a text key or an integer kind");
    }
    // Takes the length from SQLite instead of stopping at a zero byte, so keys containing one come
    // back whole.
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int valueType = sqlite3_column_type(row, 2);
    const auto kind = sqlite3_column_int64(row, 1);
    if (kind == static_cast<int>(Kind::String) && valueType == SQLITE_TEXT) {
      loaded.emplace(std::move(key),
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
    } else if (kind == static_cast<int>(Kind::Int) && valueType == SQLITE_INTEGER &&
               sqlite3_column_int64(row, 2) >= std::numeric_limits<std::int32_t>::min() &&
               sqlite3_column_int64(row, 2) <= std::numeric_limits<std::int32_t>::max()) {
      // The range test above makes this cast exact: a stored 2147483648 lands in the damage branch
      // instead of wrapping to a negative number.
      loaded.emplace(std::move(key), static_cast<std::int32_t>(sqlite3_column_int64(row, 2)));
    } else if (kind == static_cast<int>(Kind::Float) && valueType == SQLITE_FLOAT) {
      // Write widened a float to a double, so narrowing it again gives back the same number.
      loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
    } else if (kind == static_cast<int>(Kind::Float) && valueType == SQLITE_NULL) {
      // SQLite stores NaN as NULL.
      loaded.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
    } else {
      // `key` is still intact for the message, since only the branches that accept a row move it
      // away.
      throw SqliteFailure(SQLITE_CORRUPT,
                          fmt::format("the value of \"{}\" does not match its kind", key));
    }
  }
  // The loop also ends on an error, which must not pass for the end of the table.
  if (step != SQLITE_DONE) Fail(db, step, "reading the settings");
  // If anything above throws, the transaction is still open and is rolled back when the connection
  // closes.
  if (writeAheadLog) Run(db, Prepare(db, "COMMIT").get());

  // An update in place where the key exists: a replace would delete and insert the row, and
  // write the key's index page as well.
  connection->upsert = Prepare(db,
                               "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT (key) DO UPDATE SET kind = ?2, value = ?3");
  connection->erase = Prepare(db, "DELETE FROM settings WHERE key = ?1");
  connection->clear = Prepare(db, "DELETE FROM settings");
  connection->begin = Prepare(db, "BEGIN IMMEDIATE");
  connection->commit = Prepare(db, "COMMIT");
  connection->rollback = Prepare(db, "ROLLBACK");
  if (writeAheadLog) {
    connection->syncLater = Prepare(db, "PRAGMA synchronous=NORMAL");
    connection->syncNow = Prepare(db, "PRAGMA synchronous=FULL");
    // Full syncing is the resting state; Commit leaves it only for the length of an unsynced save.
    // It is set after the COMMIT above because SQLite does not let this setting change inside a
    // transaction.
    Run(db, connection->syncNow.get());
  }
  values = std::move(loaded);
  return connection;
}

void SettingsStore::Connection::Write(const std::string& key, const Value* value) const {
  sqlite3* handle = db.get();
  sqlite3_stmt* statement = value != nullptr ? upsert.get() : erase.get();
  // SQLITE_STATIC means that SQLite does not copy the text, so the key, and a text value below,
  // must stay unchanged until Run has finished.
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr) {
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::String));
    sqlite3_bind_text(statement, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
  } else if (const auto* number = value != nullptr ? std::get_if<std::int32_t>(value) : nullptr) {
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int(statement, 3, *number);
  } else if (const auto* real = value != nullptr ? std::get_if<float>(value) : nullptr) {
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
    // Every float fits a double exactly. SQLite turns a NaN into NULL, which Open reads back as
    // NaN for this kind.
    sqlite3_bind_double(statement, 3, static_cast<double>(*real));
  }
  Run(handle, statement);
}

SettingsStore::SettingsStore() {
  // No other connection can reach this private database, so there is nothing to wait for.
  db_ = Connection::Open(":memory:", std::chrono::milliseconds{0}, values_);
}

SettingsStore::SettingsStore(std::filesystem::path file, std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)) {
  std::error_code ignored;
  // An error here is ignored because a missing folder shows up as a failure to open the file just
  // below.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
  try {
    db_ = Connection::Open(file_.string(), busyTimeout, values_);
    return;
  } catch (const SqliteFailure& failure) {
    // With no file on disk there is nothing to move aside, so the failure is reported even if its
    // code would count as damage.
    if (!IsDamage(failure.code()) || !std::filesystem::exists(file_)) {
      throw SettingsStoreError(fmt::format("settings store \"{}\" cannot be opened: {}",
                                           file_.string(), failure.what()));
    }
    movedAsideTo_ = MoveAside(file_);
    Log::Error(fmt::format(
        "Settings store \"{}\" is damaged or unreadable ({}); it was moved aside to \"{}\" and a "
        "fresh store was started",
        file_.string(), failure.what(), movedAsideTo_->string()));
  }
  // Tried once more only: a failure on the fresh file is reported, whatever its code.
  try {
    db_ = Connection::Open(file_.string(), busyTimeout, values_);
  } catch (const SqliteFailure& failure) {
    throw SettingsStoreError(
        fmt::format("settings store \"{}\" cannot be created: {}", file_.string(), failure.what()));
  }
}

// Defined here, where Connection is a complete type.
SettingsStore::~SettingsStore() = default;

const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
  const auto found = values_.find(key);
  // The pointer leads into the map and holds until that key is erased or the map is cleared.
  return found != values_.end() ? &found->second : nullptr;
}

// A value of another kind gives null, just like a missing key. After SetInt, GetFloat on the same
// key therefore returns its default and does not convert the number.
template <class T>
const T* SettingsStore::FindAs(std::string_view key) const {
  const Value* value = Find(key);
  return value != nullptr ? std::get_if<T>(value) : nullptr;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* text = FindAs<std::string>(key);
  return text != nullptr ? *text : std::string(defaultValue);
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto* number = FindAs<std::int32_t>(key);
  return number != nullptr ? *number : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto* number = FindAs<float>(key);
  return number != nullptr ? *number : defaultValue;
}

bool SettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void SettingsStore::Set(std::string_view key, Value value) {
  // Replaces the kind along with the value, so a key that held text can become a number.
  values_.insert_or_assign(std::string(key), std::move(value));
  // Only the key is noted. Commit looks the value up when it saves, so what is written is the
  // latest one.
  dirty_.emplace(key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}
void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void SettingsStore::DeleteKey(std::string_view key) {
  if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
  // Noted even when the map lacks the key; deleting a row that does not exist does nothing in
  // SQLite.
  dirty_.emplace(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  // Earlier notes no longer matter, since the whole table will be emptied; keys set after this are
  // noted again.
  dirty_.clear();
  clearAll_ = true;
}

void SettingsStore::Save() { Commit(true); }

// A power cut may undo the latest of these saves, but the write-ahead log keeps the file
// consistent.
void SettingsStore::SaveUnsynced() { Commit(false); }

void SettingsStore::Commit(bool synced) {
  if (!clearAll_ && dirty_.empty()) return;
  // Without a write-ahead log every commit is synced: a rollback journal left unsynced could
  // leave a damaged file after a power cut.
  sqlite3_stmt* const syncLater = synced ? nullptr : db_->syncLater.get();
  sqlite3* handle = db_->db.get();
  try {
    if (syncLater != nullptr) Run(handle, syncLater);
    struct Restore {
      sqlite3_stmt* syncNow;
      // Runs on every way out, after the commit or rollback, as the setting cannot change inside a
      // transaction. It steps the statement directly because Run could throw, and an exception
      // leaving a destructor ends the program.
      ~Restore() {
        if (syncNow == nullptr) return;
        sqlite3_step(syncNow);
        sqlite3_reset(syncNow);
      }
    } restore{syncLater != nullptr ? db_->syncNow.get() : nullptr};
    // Outside the inner try: if beginning fails, there is no transaction to roll back.
    Run(handle, db_->begin.get());
    try {
      // Must come before the keys. After DeleteAll and then SetInt on \"a\", the table is emptied
      // first and \"a\" written second; the other way round would lose it.
      if (clearAll_) Run(handle, db_->clear.get());
      // Find returns null for a deleted key, which makes Write erase its row.
      for (const auto& key : dirty_) db_->Write(key, Find(key));
      Run(handle, db_->commit.get());
    } catch (const SqliteFailure&) {
      // The result is ignored: after some errors SQLite has already rolled back by itself, and the
      // failure worth reporting is the first one, rethrown below.
      sqlite3_step(db_->rollback.get());
      sqlite3_reset(db_->rollback.get());
      throw;
    }
  } catch (const SqliteFailure& failure) {
    throw SettingsStoreError(fmt::format("settings store \"{}\" could not save: {}",
                                         file_.empty() ? ":memory:" : file_.string(),
                                         failure.what()));
  }
  // Reached only after a successful commit. A failed save keeps its notes, so the next one tries
  // the same changes again.
  dirty_.clear();
  clearAll_ = false;
}

}  // namespace engine
