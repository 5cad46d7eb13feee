#include "app/host_services_wiring.hpp"

#include "analytics/loading_records_service.hpp"
#include "core/host_services.hpp"
#include "services/services_setup.hpp"
#include "startup/version_check_service.hpp"

void InstallHostServices(HostServices& services) {
  InstallLoadingRecords(services);
  InstallServices(services);
  InstallVersionCheck(services);
}
