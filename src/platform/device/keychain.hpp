#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/device/stand_in.hpp"

namespace device {

// The iOS keychain slot of the application: one text, kept for the installation. Reads and
// writes are recorded without their text, since the slot holds secrets.
class Keychain final : public StandIn {
 public:
  explicit Keychain(CallRecord& record) : StandIn("Keychain", record) {}

  std::string Read() const;
  void Write(std::string_view text);

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

}  // namespace device
