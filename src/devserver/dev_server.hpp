#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devserver/dev_server_options.hpp"

namespace httplib {
class Server;
}

namespace devserver {

class AnalyticsRows;
class ContentFiles;

// The local development backend: the game server's version check, the content base of a remote
// build and the analytics endpoint, on 127.0.0.1 only. Requests are answered on the server's
// worker threads; each one writes a line to stderr.
//
//   POST /getVersionInfo            the versions file, as it is on disk at that moment
//   GET  /pilewise/Release/<path>   a file of the remote build, with range requests
//   POST /bqdata-bquploadPilewise   stores the form field "row" (a JSON object)
class DevServer {
 public:
  // Reads nothing yet; Start() opens what the options name.
  explicit DevServer(DevServerOptions options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds the port, starts answering and returns the base address
  // ("http://127.0.0.1:PORT/" or "https://…"). Throws std::runtime_error when the port is
  // taken, the TLS files cannot be loaded or the analytics store cannot be opened.
  std::string Start();
  // Stops answering; a version answer being held back by the delay switch is let go at once.
  void Stop();

  int Port() const { return port_; }

 private:
  void Route();
  std::chrono::milliseconds HeaderDeadline() const;
  // Holds the version answer back for the delay switch; false when the server stops meanwhile.
  bool WaitForDelay();

  DevServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<ContentFiles> content_;
  std::unique_ptr<AnalyticsRows> rows_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
};

}  // namespace devserver
