#pragma once

#include <string>
#include <string_view>

#include "platform/device/java_plugin.hpp"
#include "platform/device/native_messages.hpp"

namespace device {

// The ad mediation plug-in: its Java class with "getInstance", and its ad events, which it sends
// as engine messages to the scene object "AdEvents".
class MediationPlugin final : public JavaPlugin {
 public:
  static constexpr const char* kEventObject = "AdEvents";

  MediationPlugin(CallRecord& record, const NativeMessages& messages);

  // `method` is one of "onAdLoaded", "onAdDisplayed", "onAdClosed", "onAdFailedToDisplay",
  // "onUserEarnedReward"; `param` the event's JSON text.
  void SendAdEvent(std::string_view method, const std::string& param) const;

 private:
  const NativeMessages& messages_;
};

}  // namespace device
