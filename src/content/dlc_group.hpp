#pragma once

#include <string>
#include <string_view>

// The DLC group of a resource location whose primary key starts with "dlc_": the key without
// its last "_" and what follows it, so that the parts of one group share a record
// ("dlc_forest_x1" and "dlc_forest_x2" are both "dlc_forest"; "dlc_sea" is "dlc"). A key without
// "_" is its own group.
std::string DlcGroupName(std::string_view primaryKey);

// Whether downloads of the location are recorded per DLC group.
bool IsDlcKey(std::string_view primaryKey);
