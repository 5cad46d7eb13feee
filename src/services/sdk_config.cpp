#include "services/sdk_config.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace {

// Built on the first call and kept for the whole run; the pointers stay valid because they refer
// to static fields. A new text setting needs an entry here as well as in Keys, or Load refuses it
// as unknown.
const std::map<std::string_view, std::string*>& TextFields() {
  static const std::map<std::string_view, std::string*> fields{
      {"AppLovinSdkKey", &SDKConfig::AppLovinSdkKey},
      {"GADApplicationIdentifier", &SDKConfig::GADApplicationIdentifier},
      {"AppKey", &SDKConfig::AppKey},
      {"APPSFLYER", &SDKConfig::APPSFLYER},
      {"appsflyerDevkey", &SDKConfig::appsflyerDevkey},
      {"appsId", &SDKConfig::appsId},
      {"FacebookAppId", &SDKConfig::FacebookAppId},
      {"TD_APPId", &SDKConfig::TD_APPId},
      {"TD_ServerUrl", &SDKConfig::TD_ServerUrl},
      {"SettingsID_Android", &SDKConfig::SettingsID_Android},
      {"RulesetID_Android", &SDKConfig::RulesetID_Android},
      {"SettingsID_Ios", &SDKConfig::SettingsID_Ios},
      {"RulesetID_Ios", &SDKConfig::RulesetID_Ios},
  };
  return fields;
}

constexpr std::string_view kAdIds = "AD_IDs";

std::string CheckedValue(std::string_view key, std::string value) {
  // The limit itself still passes: 2048 bytes are accepted and 2049 throw. The message names the
  // key and leaves the value out.
  if (value.size() > SDKConfig::kMaxValueLength) {
    throw SDKConfigError(fmt::format("SDK setting {} is longer than {} characters", key,
                                     SDKConfig::kMaxValueLength));
  }
  return value;
}

// Appends one more identifier to `ids`, refusing what the limits do not allow.
void AddId(std::vector<std::string>& ids, std::string id) {
  // Tested before the push, so the list can reach 1024 entries and the next one throws.
  if (ids.size() == SDKConfig::kMaxAdIds) {
    throw SDKConfigError(
        fmt::format("SDK setting AD_IDs has more than {} entries", SDKConfig::kMaxAdIds));
  }
  ids.push_back(CheckedValue(kAdIds, std::move(id)));
}

}  // namespace

const std::vector<std::string_view>& SDKConfig::Keys() {
  static const std::vector<std::string_view> keys{"AppLovinSdkKey",
                                                  "GADApplicationIdentifier",
                                                  "AD_IDs",
                                                  "AppKey",
                                                  "APPSFLYER",
                                                  "appsflyerDevkey",
                                                  "appsId",
                                                  "FacebookAppId",
                                                  "TD_APPId",
                                                  "TD_ServerUrl",
                                                  "SettingsID_Android",
                                                  "RulesetID_Android",
                                                  "SettingsID_Ios",
                                                  "RulesetID_Ios"};
  return keys;
}

namespace {

std::vector<std::string_view> KeysSet(const std::map<std::string*, std::string>& texts,
                                      bool adIds) {
  std::vector<std::string_view> set;
  for (const std::string_view key : SDKConfig::Keys()) {
    const auto field = TextFields().find(key);
    if (field == TextFields().end() ? adIds : texts.contains(field->second)) set.push_back(key);
  }
  return set;
}

}  // namespace

void SDKConfig::Reset() {
  for (const auto& [key, field] : TextFields()) field->clear();
  // AD_IDs has no entry in TextFields, so the loop does not reach it.
  AD_IDs.clear();
}

std::vector<std::string_view> SDKConfig::Load(std::string_view json) {
  const auto document = nlohmann::json::parse(json, nullptr, false);
  if (!document.is_object()) throw SDKConfigError("the SDK config is not a JSON object");
  // Everything is checked before anything is set.
  std::map<std::string*, std::string> texts;
  std::optional<std::vector<std::string>> ids;
  for (const auto& [key, value] : document.items()) {
    if (key == kAdIds) {
      if (!value.is_array()) throw SDKConfigError("SDK setting AD_IDs is not a list of texts");
      std::vector<std::string> list;
      for (const auto& id : value) {
        if (!id.is_string()) throw SDKConfigError("SDK setting AD_IDs is not a list of texts");
        AddId(list, id.get<std::string>());
      }
      ids = std::move(list);
      continue;
    }
    const auto field = TextFields().find(key);
    if (field == TextFields().end()) throw SDKConfigError("unknown SDK setting " + key);
    if (!value.is_string()) throw SDKConfigError("SDK setting " + key + " is not a text");
    texts[field->second] = CheckedValue(key, value.get<std::string>());
  }
  const auto set = KeysSet(texts, ids.has_value());
  for (auto& [field, text] : texts) *field = std::move(text);
  if (ids) AD_IDs = std::move(*ids);
  return set;
}

std::vector<std::string_view> SDKConfig::LoadFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw SDKConfigError("SDK config " + file.string() + ": " + error.message());
  if (size > kMaxFileSize) {
    throw SDKConfigError(
        fmt::format("SDK config {} is larger than {} bytes", file.string(), kMaxFileSize));
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw SDKConfigError("SDK config " + file.string() + " cannot be read");
  try {
    return Load(text.str());
  } catch (const SDKConfigError& failure) {
    throw SDKConfigError(file.string() + ": " + failure.what());
  }
}

std::vector<std::string_view> SDKConfig::ApplyEnvironment() {
  const auto variable = [](std::string_view key) -> const char* {
    const char* value = std::getenv(fmt::format("PILEWISE_SDK_{}", key).c_str());
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  std::map<std::string*, std::string> texts;
  for (const auto& [key, field] : TextFields()) {
    if (const char* value = variable(key)) texts[field] = CheckedValue(key, value);
  }
  std::optional<std::vector<std::string>> ids;
  if (const char* value = variable(kAdIds)) {
    std::vector<std::string> list;
    std::string_view rest = value;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      AddId(list, std::string(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    ids = std::move(list);
  }
  const auto set = KeysSet(texts, ids.has_value());
  for (auto& [field, text] : texts) *field = std::move(text);
  if (ids) AD_IDs = std::move(*ids);
  return set;
}
