#pragma once

#include <string>
#include <string_view>

#include "core/secure_slot.hpp"

// The secure slot as the device bridge offers it: ADUtil's GetExtendedStr and SaveExtendedStr,
// which reach the keychain on iOS.
class ExtendedStrSlot final : public SecureSlot {
 public:
  std::string Read() override;
  void Write(std::string_view text) override;
};
