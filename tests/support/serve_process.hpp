#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace testing_support {

// `pilewise serve <arguments>` as a child process (PILEWISE_BINARY), its address read from its
// first stdout line and its request log kept in a file.
class ServeProcess {
 public:
  // Starts the server with its output in `folder` (files named after `name`) and waits up to
  // ten seconds for its address; base() is empty when none came.
  ServeProcess(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
               const std::string& name = "serve");
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  // "http://127.0.0.1:PORT/" (or https://), as the server printed it.
  const std::string& base() const noexcept { return base_; }
  int port() const noexcept { return port_; }
  // The request log written so far, one line per request.
  std::string RequestLog() const;
  // SIGTERM, then the exit code (-1 when it did not exit by itself within ten seconds).
  int Stop();

 private:
  std::filesystem::path stdout_;
  std::filesystem::path stderr_;
  std::unique_ptr<ChildProcess> process_;
  std::string base_;
  int port_ = 0;
};

}  // namespace testing_support
