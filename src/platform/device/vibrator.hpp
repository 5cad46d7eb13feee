#pragma once

#include "platform/device/stand_in.hpp"

namespace device {

// The platform's default vibration.
class Vibrator final : public StandIn {
 public:
  explicit Vibrator(CallRecord& record) : StandIn("Handheld", record) {}
  void Vibrate() const { Enter("Vibrate"); }
};

}  // namespace device
