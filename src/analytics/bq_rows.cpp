/*
 * Turns the three analytics row structs into the JSON text that is sent. Each ToJson lists its
 * members as key and value pairs and hands them to Compact, which writes them on one line. The
 * ordered JSON type keeps the listed order; nlohmann's default object type would sort the keys by
 * name.
 */
#include "analytics/bq_rows.hpp"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Texts from the device or the settings store need not be valid UTF-8; a row is still sent,
// with the invalid bytes replaced.
std::string Compact(const Json& row) {
  return row.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string BQBaseData::ToJson() const {
  // The braces become a JSON object only because every inner list is a pair that starts with a
  // string; one entry of another shape would turn the whole row into an array.
  return Compact({{"table", table},
                  {"userIDGroup", userIDGroup},
                  {"userid", userid},
                  {"version", version},
                  {"appid", appid},
                  {"firstVersion", firstVersion},
                  {"phoneModel", phoneModel},
                  {"systemLanguage", systemLanguage},
                  {"installTime", installTime},
                  {"installationChannel", installationChannel},
                  {"ChannelType", ChannelType},
                  {"CampaignId", CampaignId},
                  {"Channel", Channel},
                  {"af_c_id", af_c_id},
                  {"ad_id", ad_id},
                  {"af_ad_id", af_ad_id},
                  {"region", region},
                  {"levelGroup", levelGroup}});
}

std::string RecordLoading::ToJson() const {
  // The key here is "firstversion", while the base row spells it "firstVersion".
  return Compact({{"table", table},
                  {"userIDGroup", userIDGroup},
                  {"userid", userid},
                  {"gameid", gameid},
                  {"loadingStage", loadingStage},
                  {"loadingTimes", loadingTimes},
                  {"appid", appid},
                  {"region", region},
                  {"version", version},
                  {"firstversion", firstversion},
                  {"phoneModel", phoneModel},
                  {"systemLanguage", systemLanguage},
                  {"TaskGroup", TaskGroup}});
}

std::string TamselLog::ToJson() const {
  return Compact({{"table", table},
                  {"userid", userid},
                  {"appName", appName},
                  {"appOS", appOS},
                  {"errorType", errorType},
                  {"errorLog", errorLog},
                  {"buildType", buildType},
                  {"version", version}});
}
