/*
 * Models a start-up that finishes at once or on demand. Init stores the callback and, unless held,
 * goes on to CompleteInit, which sets the flag and runs it.
 */
#include "platform/device/facebook_sdk.hpp"

#include <utility>

namespace device {

bool FacebookSdk::IsInitialized() const {
  Enter("IsInitialized");
  const std::lock_guard lock(mutex_);
  return initialized_;
}

void FacebookSdk::Init(std::function<void()> onInitComplete) {
  Enter("Init", {onInitComplete ? "callback" : "none"});
  {
    const std::lock_guard lock(mutex_);
    pending_ = std::move(onInitComplete);
    if (holdsInit_) return;
  }
  // Called after the lock is released, because CompleteInit takes the same non-recursive mutex.
  CompleteInit();
}

void FacebookSdk::ActivateApp() const { Enter("ActivateApp"); }

void FacebookSdk::set_initialized(bool value) {
  const std::lock_guard lock(mutex_);
  initialized_ = value;
}

void FacebookSdk::set_holdsInit(bool value) {
  const std::lock_guard lock(mutex_);
  holdsInit_ = value;
}

void FacebookSdk::CompleteInit() {
  std::function<void()> done;
  {
    const std::lock_guard lock(mutex_);
    initialized_ = true;
    // Emptying the slot makes a second CompleteInit run nothing.
    done = std::exchange(pending_, nullptr);
  }
  // Runs unlocked, so the callback may ask IsInitialized, and gets true.
  if (done) done();
}

}  // namespace device
