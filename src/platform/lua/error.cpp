/*
 * Joins message and traceback for what() before either is moved, since the base initializes first.
 */
#include "platform/lua/error.hpp"

#include <utility>

namespace lua {

Error::Error(std::string message, std::string traceback)
    : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
      message_(std::move(message)),
      traceback_(std::move(traceback)) {}

}  // namespace lua
