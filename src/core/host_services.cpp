/*
 * Provides one process-wide set of services, built on first use, whose version check proceeds
 * immediately and never reports out of date.
 */
#include "core/host_services.hpp"

namespace {

engine::Routine ProceedAtOnce(HostServices::Proceed proceed, HostServices::OutOfDate /*unused*/) {
  proceed();
  co_return;
}

}  // namespace

HostServices& HostServices::Current() {
  static HostServices services = StandIns();
  return services;
}

HostServices HostServices::StandIns() {
  HostServices services;
  services.versionCheck = &ProceedAtOnce;
  return services;
}
