#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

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

// Runs onDone(handle) once the operation completes. Unlike LoadHandle::Completed it holds the
// operation only weakly while waiting, so an operation that never completes (its content system
// went first) is not kept alive by its own completion.
template <class Handle, class OnDone>
void WhenDone(const Handle& handle, OnDone onDone) {
  const std::weak_ptr<assets::detail::OperationState> weak = handle.state();
  handle.operation().OnCompleted([weak, onDone = std::move(onDone)]() mutable {
    if (auto state = weak.lock()) onDone(Handle(std::move(state)));
  });
}

// Releases a handle at the end of a completion, whatever the callback did.
struct ReleaseOnExit {
  assets::LoadHandle handle;
  ~ReleaseOnExit() { handle.Release(); }
};

}  // namespace loader_detail
