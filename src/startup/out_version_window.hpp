#pragma once

#include <string>

#include "platform/engine/behaviour.hpp"

// The window that tells the player the installed application is too old. It shows what the
// server named; its buttons and animation arrive with the start-up flow.
class OutVersionWindow : public engine::Behaviour {
 public:
  // Fills the window and shows its object.
  void SetContent(const std::string& curVersioncode, int curHotfixcode, bool isHotfixFailure,
                  const std::string& suffix);

  const std::string& versionText() const noexcept { return versionText_; }
  int hotfixCode() const noexcept { return hotfixCode_; }
  bool isHotfixFailure() const noexcept { return isHotfixFailure_; }

 private:
  std::string versionText_;
  int hotfixCode_ = 0;
  bool isHotfixFailure_ = false;
};
