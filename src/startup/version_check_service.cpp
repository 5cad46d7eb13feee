/*
 * Fills two HostServices hooks: versionCheck runs CheckHotfix and passes an out-of-date answer's
 * version and hot-fix code to the host's callback, if it gave one; showOutOfDate writes such a
 * pair into the window.
 */
#include "startup/version_check_service.hpp"

#include <utility>

#include "core/host_services.hpp"
#include "startup/check_hotfix.hpp"
#include "startup/out_version_window.hpp"

void InstallVersionCheck(HostServices& services) {
  services.versionCheck = [](HostServices::Proceed proceed, HostServices::OutOfDate outOfDate) {
    return CheckHotfix::CheckHotFix(
        std::move(proceed), [outOfDate = std::move(outOfDate)](const ServerHotFixConfig& answer) {
          if (outOfDate) outOfDate(answer.curVersioncode, answer.curHotfixcode);
        });
  };
  services.showOutOfDate = [](engine::Behaviour& window, const std::string& curVersioncode,
                              int curHotfixcode) {
    // A window of another type is left unchanged.
    if (auto* outOfDate = dynamic_cast<OutVersionWindow*>(&window)) {
      outOfDate->SetContent(curVersioncode, curHotfixcode, false, "");
    }
  };
}
