/*
 * Appends text rows to a SQLite table and reads them back in insertion order. One connection is
 * opened by the constructor and shared by all callers, so Add and All hold the mutex for their
 * whole run. Failures to open, prepare or insert are thrown as std::runtime_error.
 */
#include "devserver/analytics_rows.hpp"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace devserver {

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The returned owner finalizes the statement on every way out, exceptions included.
Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("analytics store: ") + sqlite3_errmsg(db));
  }
  return {statement, &sqlite3_finalize};
}

}  // namespace

AnalyticsRows::AnalyticsRows(const std::filesystem::path& file) {
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it carries the message. It
    // must be closed here, because the destructor does not run after a constructor throws.
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open the analytics store " + file.string() + ": " + reason);
  }
  char* error = nullptr;
  if (sqlite3_exec(db_,
                   "CREATE TABLE IF NOT EXISTS rows (id INTEGER PRIMARY KEY, "
                   "received TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')), "
                   "row TEXT NOT NULL)",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before it is freed.
    const std::string reason = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    sqlite3_close(db_);
    throw std::runtime_error("cannot use the analytics store " + file.string() + ": " + reason);
  }
}

AnalyticsRows::~AnalyticsRows() { sqlite3_close(db_); }

void AnalyticsRows::Add(const std::string& row) {
  const std::lock_guard lock(mutex_);
  auto statement = Prepare(db_, "INSERT INTO rows (row) VALUES (?1)");
  // SQLITE_STATIC makes SQLite read the caller's bytes without copying them; row outlives the
  // statement, which ends with this function.
  sqlite3_bind_text(statement.get(), 1, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
  if (sqlite3_step(statement.get()) != SQLITE_DONE) {
    throw std::runtime_error(std::string("analytics store: ") + sqlite3_errmsg(db_));
  }
}

std::vector<std::string> AnalyticsRows::All() {
  const std::lock_guard lock(mutex_);
  auto statement = Prepare(db_, "SELECT row FROM rows ORDER BY id");
  std::vector<std::string> rows;
  while (sqlite3_step(statement.get()) == SQLITE_ROW) {
    // The column pointer is valid only until the next step, so the text is copied into the vector
    // at once.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    rows.emplace_back(text != nullptr ? text : "");
  }
  return rows;
}

}  // namespace devserver
