#pragma once

#include <functional>
#include <mutex>

#include "platform/device/stand_in.hpp"

namespace device {

// The social-login SDK's start-up calls. Initialising completes at once unless the stand-in was
// told to hold it; CompleteInit then finishes it, as the SDK would later.
class FacebookSdk final : public StandIn {
 public:
  explicit FacebookSdk(CallRecord& record) : StandIn("Facebook", record) {}

  bool IsInitialized() const;
  void Init(std::function<void()> onInitComplete);
  void ActivateApp() const;

  void set_initialized(bool value);
  void set_holdsInit(bool value);
  // Finishes a held initialisation: marks the SDK initialised and runs its callback.
  void CompleteInit();

 private:
  mutable std::mutex mutex_;
  bool initialized_ = false;
  bool holdsInit_ = false;
  std::function<void()> pending_;
};

}  // namespace device
