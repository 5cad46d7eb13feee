#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace analytics_testing {

// What one POST to the analytics path carried.
struct ReceivedRow {
  std::string contentType;
  std::string row;  // the form field "row", decoded
  int rowFields = 0;
};

// An analytics endpoint on an ephemeral port of 127.0.0.1. Under Base() it answers each row
// with "stored"; under FailingBase() with 500; under SlowBase() only when it stops.
class RowServer {
 public:
  RowServer();
  ~RowServer();
  RowServer(const RowServer&) = delete;
  RowServer& operator=(const RowServer&) = delete;

  std::string Base() const { return Root() + "/"; }
  std::string FailingBase() const { return Root() + "/fail/"; }
  std::string SlowBase() const { return Root() + "/slow/"; }
  std::vector<ReceivedRow> Rows() const;
  int Requests() const;

 private:
  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_); }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<ReceivedRow> rows_;
  int requests_ = 0;
  bool stopping_ = false;
};

}  // namespace analytics_testing
