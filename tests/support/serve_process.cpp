/*
 * Starts the server as a child process, then polls its stdout file until the address line appears.
 * Without PILEWISE_BINARY no process is made, and Stop returns -1.
 */
#include "support/serve_process.hpp"

#include <csignal>
#include <cstdlib>
#include <regex>

#include "support/eventually.hpp"

namespace testing_support {

ServeProcess::ServeProcess(const std::vector<std::string>& arguments,
                           const std::filesystem::path& folder, const std::string& name)
    : stdout_(folder / (name + ".out")), stderr_(folder / (name + ".err")) {
  const char* binary = std::getenv("PILEWISE_BINARY");
  if (binary == nullptr) return;
  std::vector<std::string> words{"serve"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  process_ = std::make_unique<ChildProcess>(binary, words, stdout_, stderr_);
  const std::regex address(R"(serving (https?://127\.0\.0\.1:(\d+)/)\n)");
  std::smatch found;
  std::string text;
  // The line is written and flushed whole, so a partial read never matches.
  Eventually(
      [&] {
        text = ReadTextFile(stdout_);
        // Any stderr output also ends the wait, so a start that fails with a message does not use
        // up the ten seconds.
        return std::regex_search(text, found, address) || !ReadTextFile(stderr_).empty();
      },
      std::chrono::seconds(10));
  if (std::regex_search(text, found, address)) {
    base_ = found[1];
    port_ = std::stoi(found[2]);
  }
}

ServeProcess::~ServeProcess() {
  if (process_) Stop();
}

std::string ServeProcess::RequestLog() const { return ReadTextFile(stderr_); }

int ServeProcess::Stop() {
  if (!process_) return -1;
  process_->Signal(SIGTERM);
  const int code = process_->Wait(10);
  // With the process dropped, the destructor skips a second Stop.
  process_.reset();
  return code;
}

}  // namespace testing_support
