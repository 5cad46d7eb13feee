/*
 * Completes dependency checks and raises messaging events on demand. A check stores one callback,
 * which CompleteDependencyCheck later takes out and runs on a thread; messaging keeps its handlers
 * in two maps by id, and each Send method calls those of its event in turn. Both classes hold
 * their mutex only while they touch their own state, so callbacks may call back into them.
 */
#include "platform/device/firebase_sdk.hpp"

#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/log.hpp"

namespace device {

std::string_view ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

void FirebaseSdk::CheckAndFixDependenciesAsync(DependencyCallback done) {
  Enter("CheckAndFixDependenciesAsync");
  const std::lock_guard lock(mutex_);
  // There is a single slot: a second check started before the first completes replaces its
  // callback, which then never runs.
  pending_ = std::move(done);
}

FirebaseApp FirebaseSdk::DefaultInstance() const {
  Enter("DefaultInstance");
  return FirebaseApp{"[DEFAULT]"};
}

// The caller blocks in join until the callback has returned, which is what keeps the `done`
// captured by reference alive. A callback that waits for the calling thread would therefore never
// finish.
bool FirebaseSdk::CompleteDependencyCheck(DependencyStatus status) {
  DependencyCallback done;
  {
    const std::lock_guard lock(mutex_);
    // Taking the callback out means a repeated call returns false, and the callback itself may
    // start a new check without losing it.
    done = std::exchange(pending_, nullptr);
  }
  if (!done) return false;
  // An exception must not leave the SDK's thread: it would end the process.
  std::thread([&done, status] {
    try {
      done(status);
    } catch (const std::exception& error) {
      engine::Log::Exception(error.what());
    }
  }).join();
  return true;
}

int FirebaseMessaging::AddTokenReceived(TokenHandler handler) {
  Enter("AddTokenReceived");
  const std::lock_guard lock(mutex_);
  // Ids start at 1 and both events draw on the same counter, so no two handlers share one: if a
  // token handler gets 1, a message handler added next gets 2, and RemoveTokenReceived(2) removes
  // nothing.
  tokenHandlers_.emplace(++nextId_, std::move(handler));
  return nextId_;
}

void FirebaseMessaging::RemoveTokenReceived(int id) {
  Enter("RemoveTokenReceived");
  const std::lock_guard lock(mutex_);
  // Erasing an id that is not in the map does nothing, so removing twice is harmless.
  tokenHandlers_.erase(id);
}

int FirebaseMessaging::AddMessageReceived(MessageHandler handler) {
  Enter("AddMessageReceived");
  const std::lock_guard lock(mutex_);
  messageHandlers_.emplace(++nextId_, std::move(handler));
  return nextId_;
}

void FirebaseMessaging::RemoveMessageReceived(int id) {
  Enter("RemoveMessageReceived");
  const std::lock_guard lock(mutex_);
  messageHandlers_.erase(id);
}

int FirebaseMessaging::subscriberCount() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(tokenHandlers_.size() + messageHandlers_.size());
}

// Handlers run outside the lock, on copies, so that one may unsubscribe while it runs.
void FirebaseMessaging::SendToken(const std::string& token) {
  std::vector<TokenHandler> handlers;
  {
    const std::lock_guard lock(mutex_);
    // The map is walked by rising id, which is the order of subscription. A handler removed by an
    // earlier one during this delivery still runs, and one added meanwhile waits for the next
    // token.
    for (const auto& [id, handler] : tokenHandlers_) handlers.push_back(handler);
  }
  for (const auto& handler : handlers) handler(token);
}

void FirebaseMessaging::SendMessage(const std::string& from) {
  std::vector<MessageHandler> handlers;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& [id, handler] : messageHandlers_) handlers.push_back(handler);
  }
  for (const auto& handler : handlers) handler(from);
}

}  // namespace device
