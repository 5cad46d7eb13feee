#include "startup/hotfix_progress.hpp"

#include <utility>

namespace {

HotfixProgress::Listener& CurrentListener() {
  static HotfixProgress::Listener listener;
  return listener;
}

}  // namespace

void HotfixProgress::Listen(Listener listener) { CurrentListener() = std::move(listener); }

bool HotfixProgress::Listening() { return static_cast<bool>(CurrentListener()); }

void HotfixProgress::Report(const HotfixProgress& progress) {
  // A copy: the listener may replace itself from inside its call.
  const Listener listener = CurrentListener();
  if (listener) listener(progress);
}
