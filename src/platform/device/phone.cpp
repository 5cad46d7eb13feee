#include "platform/device/phone.hpp"

#include <memory>

namespace device {

namespace {

std::unique_ptr<Phone>& Instance() {
  static auto phone = std::make_unique<Phone>();
  return phone;
}

}  // namespace

Phone::Phone() {
  java.Install(kMediationClass, &mediation);
  java.Install(kNotificationClass, &notification);
  java.Install(kHapticClass, &haptics);
}

Phone& Phone::Current() { return *Instance(); }

void Phone::Reset() { Instance() = std::make_unique<Phone>(); }

}  // namespace device
