#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace devserver {

// The analytics rows the development backend has received, kept in a SQLite file so that a
// test or an analyst can read them back (`SELECT row FROM rows`). Safe to use from the
// server's worker threads.
class AnalyticsRows {
 public:
  // Opens (or creates) the file and its table. Throws std::runtime_error naming the file.
  explicit AnalyticsRows(const std::filesystem::path& file);
  ~AnalyticsRows();
  AnalyticsRows(const AnalyticsRows&) = delete;
  AnalyticsRows& operator=(const AnalyticsRows&) = delete;

  // Stores one row as received; it has been checked to be a JSON object by the caller.
  void Add(const std::string& row);
  // Every stored row, oldest first.
  std::vector<std::string> All();

 private:
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace devserver
