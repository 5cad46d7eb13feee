/*
 * Turns conversion data text into an AFConversionEntity. Read parses and checks the document as a
 * whole, then MemberText fetches each member by name, so one structured member refuses the entire
 * record.
 */
#include "analytics/af_conversion_entity.hpp"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// A missing member and a null one both give an empty string, so callers cannot tell them apart.
std::string MemberText(const Json& data, const char* name) {
  const auto found = data.find(name);
  if (found == data.end() || found->is_null()) return {};
  if (found->is_string()) return found->get<std::string>();
  if (found->is_structured()) {
    throw ConversionDataError(std::string("conversion data member ") + name +
                              " is not a single value");
  }
  // Strings have already returned without their quotes; here the number 42 becomes "42" and true
  // becomes "true".
  return found->dump();
}

}  // namespace

std::optional<AFConversionEntity> AFConversionEntity::Read(std::string_view conversionData) {
  const Json data = Json::parse(conversionData.begin(), conversionData.end(), nullptr,
                                /*allow_exceptions=*/false, /*ignore_comments=*/false);
  if (data.is_discarded()) {
    // Blank text also fails to parse, so it is told apart from broken JSON only after the failure.
    if (conversionData.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    throw ConversionDataError("conversion data is not JSON");
  }
  if (data.is_null()) return std::nullopt;
  if (!data.is_object()) throw ConversionDataError("conversion data is not a JSON object");

  AFConversionEntity entity;
  entity.media_source = MemberText(data, "media_source");
  entity.af_status = MemberText(data, "af_status");
  entity.campaign = MemberText(data, "campaign");
  entity.campaign_id = MemberText(data, "campaign_id");
  entity.af_c_id = MemberText(data, "af_c_id");
  entity.af_channel = MemberText(data, "af_channel");
  entity.ad_id = MemberText(data, "ad_id");
  entity.af_ad_id = MemberText(data, "af_ad_id");
  entity.orig_cost = MemberText(data, "orig_cost");
  return entity;
}
