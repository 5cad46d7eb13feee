#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/assets/content_system.hpp"
#include "platform/engine/log.hpp"

namespace loader_detail {

// The live content system; the loader's operations need one.
inline assets::ContentSystem& Content() {
  assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr) throw std::logic_error("the content system is not running");
  return *content;
}

// A script callback that fails must not take the content system's completion pass with it (the
// other operations finishing on that frame still complete): its failure is logged instead.
template <class Call>
void RunCallback(const char* operation, Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string(operation) + " callback failed: " + error.what());
  }
}

// Releases a handle at the end of a completion, whatever the callback did.
struct ReleaseOnExit {
  assets::LoadHandle handle;
  ~ReleaseOnExit() { handle.Release(); }
};

}  // namespace loader_detail
