#pragma once

#include <exception>

#include "platform/engine/log.hpp"

namespace engine::detail {

// Runs one event handler. A C++ exception escaping it is written to the log as an exception and
// ends that handler only; the frame goes on. Returns false when the handler failed.
template <class F>
bool GuardedCall(F&& handler) noexcept {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    Log::Exception(e.what());
  } catch (...) {
    Log::Exception("unknown exception");
  }
  return false;
}

}  // namespace engine::detail
