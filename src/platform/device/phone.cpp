#include "platform/device/phone.hpp"

#include <memory>
#include <vector>

namespace device {

namespace {

// Phones a Reset replaced stay alive: objects made through them (a plug-in object a host
// static keeps) may still release their references there.
std::vector<std::unique_ptr<Phone>>& Phones() {
  static std::vector<std::unique_ptr<Phone>> phones = [] {
    std::vector<std::unique_ptr<Phone>> first;
    first.push_back(std::make_unique<Phone>());
    return first;
  }();
  return phones;
}

}  // namespace

Phone::Phone() {
  java.Install(kMediationClass, &mediation);
  java.Install(kNotificationClass, &notification);
  java.Install(kHapticClass, &haptics);
}

Phone& Phone::Current() { return *Phones().back(); }

void Phone::Reset() { Phones().push_back(std::make_unique<Phone>()); }

}  // namespace device
