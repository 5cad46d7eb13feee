/*
 * Writes the version-check request as JSON and reads the server's answer back. Reading is strict
 * about types and lenient about absence: ReadInt and ReadString return true and leave the default
 * in place when a member is missing, and one member of the wrong type makes FromJson give up the
 * whole answer.
 */
#include "startup/hotfix_records.hpp"

#include <nlohmann/json.hpp>

#include <limits>

namespace {

using Json = nlohmann::json;

// Numbers are read as the server's 32-bit integers; a fraction or an out-of-range value is not
// the record.
bool ReadInt(const Json& object, const char* name, int& out) {
  const auto member = object.find(name);
  if (member == object.end()) return true;
  // The parser stores non-negative integers as unsigned, so they are tested first: 2147483648 is
  // one too many and is refused, while -1 goes on to the signed branch.
  if (member->is_number_unsigned()) {
    const auto value = member->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(value);
    return true;
  }
  // Refuses null, strings and anything written as a fraction, even 3.0.
  if (!member->is_number_integer()) return false;
  const auto value = member->get<std::int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool ReadString(const Json& object, const char* name, std::string& out) {
  const auto member = object.find(name);
  if (member == object.end()) return true;
  if (!member->is_string()) return false;
  out = member->get<std::string>();
  return true;
}

}  // namespace

std::string CheckHotfixParam::ToJson() const {
  // The ordered type keeps members as inserted, where the plain one sorts them by name. The
  // strings must be valid UTF-8, or dump throws.
  nlohmann::ordered_json body;
  body["version"] = version;
  body["os"] = os;
  body["platform"] = platform;
  body["uuid"] = uuid;
  body["deviceId"] = deviceId;
  body["appleId"] = appleId;
  body["facebookId"] = facebookId;
  return body.dump();
}

std::optional<ServerHotFixConfig> ServerHotFixConfig::FromJson(std::string_view text) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object, so
  // the next test covers it as well.
  const auto json = Json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  ServerHotFixConfig config;
  if (!ReadInt(json, "code", config.code) ||
      !ReadString(json, "curVersioncode", config.curVersioncode) ||
      !ReadInt(json, "curHotfixcode", config.curHotfixcode)) {
    return std::nullopt;
  }
  const auto list = json.find("hotfixcodeList");
  // A null list counts as a missing one and leaves the vector empty; one bad entry refuses the
  // whole answer.
  if (list != json.end() && !list->is_null()) {
    if (!list->is_array()) return std::nullopt;
    for (const auto& item : *list) {
      if (!item.is_object()) return std::nullopt;
      HotfixcodeList entry;
      if (!ReadString(item, "versioncode", entry.versioncode) ||
          !ReadInt(item, "hotfixcode", entry.hotfixcode) ||
          !ReadInt(item, "forcedupdate", entry.forcedupdate) ||
          !ReadInt(item, "isdebug", entry.isdebug) || !ReadInt(item, "os", entry.os)) {
        return std::nullopt;
      }
      config.hotfixcodeList.push_back(std::move(entry));
    }
  }
  return config;
}
