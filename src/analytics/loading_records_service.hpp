#pragma once

struct HostServices;

// Puts BQReporter's loading records and load count in place of the stand-ins that record
// nothing: every stage the script host, the startup flow and the SDK start-up reach then posts
// its loading row.
void InstallLoadingRecords(HostServices& services);
