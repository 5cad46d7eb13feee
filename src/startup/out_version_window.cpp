#include "startup/out_version_window.hpp"

#include "platform/engine/game_object.hpp"

void OutVersionWindow::SetContent(const std::string& curVersioncode, int curHotfixcode,
                                  bool isHotfixFailure, const std::string& suffix) {
  versionText_ = curVersioncode + suffix;
  hotfixCode_ = curHotfixcode;
  isHotfixFailure_ = isHotfixFailure;
  gameObject().SetActive(true);
}
