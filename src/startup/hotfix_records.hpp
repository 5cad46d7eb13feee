#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the version check sends to the game server: serialised with its members in this order.
struct CheckHotfixParam {
  std::string version;
  int os = 0;        // 1 on iOS and in the desktop editor, 0 otherwise
  int platform = 0;  // always 0
  std::int64_t uuid = 0;
  std::string deviceId;
  std::string appleId;
  std::string facebookId;

  std::string ToJson() const;
};

// One hot fix the server offers: a script code version for one application version.
struct HotfixcodeList {
  std::string versioncode;
  int hotfixcode = 0;
  int forcedupdate = 0;  // 1: the update may not be skipped
  int isdebug = 0;
  int os = 0;
};

// The game server's answer to the version check.
struct ServerHotFixConfig {
  int code = 0;  // 0 = success
  std::string curVersioncode;
  int curHotfixcode = 0;
  std::vector<HotfixcodeList> hotfixcodeList;

  // The answer read from the server's text; none when it is not that record (not JSON, not an
  // object, or a member of the wrong type), which the check treats as no answer. Members that
  // are missing keep their defaults.
  static std::optional<ServerHotFixConfig> FromJson(std::string_view text);
};

// The installed application version compared with the server's.
enum class VersionCompareType { LessThan = 0, EqualTo = 1, MoreThan = 2 };
