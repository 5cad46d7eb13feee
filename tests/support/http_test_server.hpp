#pragma once

#include <httplib.h>

#include <map>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// A cpp-httplib server on an ephemeral port of 127.0.0.1 with the answers the HTTP tests need:
//   /ok      200 "hello"          /missing  404          /fail  500
//   /echo    200, the request body, and the header "X-Test" as the answer's "X-Seen"
//   /slow    answers only when the server stops (for time-outs)
//   /bytes?n=N  200, N bytes
// It counts the requests each path received.
class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Hits(const std::string& path) const;

 private:
  void Count(const std::string& path);

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::map<std::string, int> hits_;
};

}  // namespace testing_support
