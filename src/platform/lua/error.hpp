#pragma once

#include <stdexcept>
#include <string>

namespace lua {

// A failure inside the Lua runtime as the host sees it: the script's message and the traceback
// of where it was raised. what() holds both, one after the other, for logging.
class Error : public std::runtime_error {
 public:
  explicit Error(std::string message, std::string traceback = {});

  const std::string& message() const noexcept { return message_; }
  const std::string& traceback() const noexcept { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

}  // namespace lua
