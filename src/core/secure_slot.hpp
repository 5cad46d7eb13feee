#pragma once

#include <string>
#include <string_view>

// The platform's one secure text slot (the keychain on iOS), which AppConfig keeps a JSON object
// of secure keys in. The device bridge supplies the real slot; until it does, AppConfig uses an
// AbsentSecureSlot.
class SecureSlot {
 public:
  virtual ~SecureSlot() = default;
  virtual std::string Read() = 0;
  virtual void Write(std::string_view text) = 0;
};

// The slot as it is on Android, where it does not exist: it reads as empty text and drops every
// write.
class AbsentSecureSlot final : public SecureSlot {
 public:
  std::string Read() override;
  void Write(std::string_view text) override;
};
