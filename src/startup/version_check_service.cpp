/*
 * Routes the host's version check to CheckHotfix::CheckHotFix, handing proceed on and passing just
 * the answer's version and hotfix codes to outOfDate, which may be empty.
 */
#include "startup/version_check_service.hpp"

#include <utility>

#include "core/host_services.hpp"
#include "startup/check_hotfix.hpp"

void InstallVersionCheck(HostServices& services) {
  services.versionCheck = [](HostServices::Proceed proceed, HostServices::OutOfDate outOfDate) {
    return CheckHotfix::CheckHotFix(
        std::move(proceed), [outOfDate = std::move(outOfDate)](const ServerHotFixConfig& answer) {
          if (outOfDate) outOfDate(answer.curVersioncode, answer.curHotfixcode);
        });
  };
}
