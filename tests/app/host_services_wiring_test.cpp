#include "app/host_services_wiring.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analytics/bq_reporter.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "platform/engine/player_prefs.hpp"

namespace {

// Which of the script host's service points are filled, by name.
std::vector<std::pair<std::string, bool>> Filled(const HostServices& services) {
  using StandInCheck = engine::Routine (*)(HostServices::Proceed, HostServices::OutOfDate);
  return {
      {"versionCheck (not the stand-in)",
       services.versionCheck && services.versionCheck.target<StandInCheck>() == nullptr},
      {"showOutOfDate", static_cast<bool>(services.showOutOfDate)},
      {"recordLoading", static_cast<bool>(services.recordLoading)},
      {"countLoad", static_cast<bool>(services.countLoad)},
      {"bindAttribution", static_cast<bool>(services.bindAttribution)},
      {"readScriptTables", static_cast<bool>(services.readScriptTables)},
  };
}

TEST(HostServicesWiring, EveryServiceASubsystemProvidesReplacesItsStandIn) {
  engine::PlayerPrefs::OpenInMemory();
  AppConfig::ResetToDefaults();
  HostServices services = HostServices::StandIns();
  for (const auto& [name, filled] : Filled(services)) {
    EXPECT_FALSE(filled) << name << " is filled before the wiring";
  }
  InstallHostServices(services);
  for (const auto& [name, filled] : Filled(services)) EXPECT_TRUE(filled) << name;
  BQReporter::SetDeviceIdSource(nullptr);
  AppConfig::ResetToDefaults();
}

}  // namespace
