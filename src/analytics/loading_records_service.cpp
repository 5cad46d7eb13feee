/*
 * Points two HostServices hooks at BQReporter's static functions, so no reporter object is needed.
 */
#include "analytics/loading_records_service.hpp"

#include "analytics/bq_reporter.hpp"
#include "core/host_services.hpp"

void InstallLoadingRecords(HostServices& services) {
  services.recordLoading = &BQReporter::PutRecordLoading;
  services.countLoad = &BQReporter::SetLoadingTimes;
}
