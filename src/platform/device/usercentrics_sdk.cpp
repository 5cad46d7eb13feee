/*
 * Stores the consent callbacks until SendReady, SendError or Dismiss uses them up. A repeated
 * Initialize or ShowFirstLayer replaces what was stored before.
 */
#include "platform/device/usercentrics_sdk.hpp"

#include <utility>

namespace device {

void UsercentricsSdk::SetRulesetId(const std::string& rulesetId) const {
  Enter("SetRulesetId", {rulesetId});
}

void UsercentricsSdk::Initialize(Ready onReady, Failed onError) {
  Enter("Initialize");
  const std::lock_guard lock(mutex_);
  onReady_ = std::move(onReady);
  onError_ = std::move(onError);
}

void UsercentricsSdk::ShowFirstLayer(std::function<void()> onDismiss) {
  Enter("ShowFirstLayer");
  const std::lock_guard lock(mutex_);
  onDismiss_ = std::move(onDismiss);
}

bool UsercentricsSdk::SendReady(const ConsentStatus& status) {
  Ready ready;
  {
    const std::lock_guard lock(mutex_);
    // Moved out under the lock but called after it is released, so the callback can call
    // ShowFirstLayer without deadlocking on mutex_.
    ready = std::exchange(onReady_, nullptr);
    onError_ = nullptr;
  }
  if (!ready) return false;
  ready(status);
  return true;
}

bool UsercentricsSdk::SendError(const std::string& message) {
  Failed failed;
  {
    const std::lock_guard lock(mutex_);
    failed = std::exchange(onError_, nullptr);
    // One answer ends the initialisation for both callbacks, so a SendReady after this returns
    // false.
    onReady_ = nullptr;
  }
  if (!failed) return false;
  failed(message);
  return true;
}

bool UsercentricsSdk::Dismiss() {
  std::function<void()> dismissed;
  {
    const std::lock_guard lock(mutex_);
    dismissed = std::exchange(onDismiss_, nullptr);
  }
  if (!dismissed) return false;
  dismissed();
  return true;
}

}  // namespace device
