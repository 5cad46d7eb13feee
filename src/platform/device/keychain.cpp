/*
 * Holds one text behind a lock; a Write told to fail throws from Enter before the text changes.
 */
#include "platform/device/keychain.hpp"

namespace device {

std::string Keychain::Read() const {
  Enter("Read");
  const std::lock_guard lock(mutex_);
  return text_;
}

void Keychain::Write(std::string_view text) {
  Enter("Write", {Arg(static_cast<long long>(text.size())) + " bytes"});
  const std::lock_guard lock(mutex_);
  text_ = std::string(text);
}

}  // namespace device
