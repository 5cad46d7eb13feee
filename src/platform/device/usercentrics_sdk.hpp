#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/device/stand_in.hpp"

namespace device {

// What the consent SDK reports once it is ready.
struct ConsentStatus {
  bool bannerRequiredAtLocation = false;
  bool shouldCollectConsent = false;
};

// The consent SDK: initialisation answers later, through SendReady or SendError.
class UsercentricsSdk final : public StandIn {
 public:
  using Ready = std::function<void(const ConsentStatus&)>;
  using Failed = std::function<void(const std::string& message)>;

  explicit UsercentricsSdk(CallRecord& record) : StandIn("Usercentrics", record) {}

  void SetRulesetId(const std::string& rulesetId) const;
  void Initialize(Ready onReady, Failed onError);
  void ShowFirstLayer(std::function<void()> onDismiss);

  // The pending initialisation's answer; false when none is pending.
  bool SendReady(const ConsentStatus& status);
  bool SendError(const std::string& message);
  // The user closes the first layer; false when none is shown.
  bool Dismiss();

 private:
  std::mutex mutex_;
  Ready onReady_;
  Failed onError_;
  std::function<void()> onDismiss_;
};

}  // namespace device
