/*
 * Keeps the process-wide settings and decides which server and content addresses apply. Addresses
 * start from build-time values and can be replaced by direct calls or environment variables, which
 * pass through the same check. Keyed reads and writes go to PlayerPrefs or, with iskeychain, to a
 * single JSON object in the secure slot. The developer switches prefer the stored value and fall
 * back to a static field or a device rule when the store has none, and ServerAddress builds its
 * choice on two of them.
 */
#include "core/app_config.hpp"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The build must define these four macros as string literals; the views only point at the text.
constexpr std::string_view kBuildReleaseServer = PILEWISE_RELEASE_SERVER;
constexpr std::string_view kBuildTestServer = PILEWISE_TEST_SERVER;
constexpr std::string_view kBuildLanServer = PILEWISE_LAN_SERVER;
constexpr std::string_view kBuildContentBase = PILEWISE_CONTENT_BASE;

// A default-built value holds the build-time addresses, which is how ResetToDefaults undoes an
// override.
struct ServerAddresses {
  std::string release{kBuildReleaseServer};
  std::string test{kBuildTestServer};
  std::string lan{kBuildLanServer};
};

// Built on first use, so it is ready even for code that runs during static initialisation. The
// address getters return references into this object, so an override also changes what an earlier
// reference shows.
ServerAddresses& Servers() {
  static ServerAddresses servers;
  return servers;
}

// Never holds null, since SetSecureSlot puts an AbsentSecureSlot in place of one; the readers and
// writers below rely on that and do not test it.
std::unique_ptr<SecureSlot>& Slot() {
  static std::unique_ptr<SecureSlot> slot = std::make_unique<AbsentSecureSlot>();
  return slot;
}

// The secure slot holds secret keys: its texts never reach the log in the clear.
std::string Hidden(std::string_view text) { return text.empty() ? std::string() : "<redacted>"; }

// Only the scheme is checked, in lower case; the rest of the text is taken as given. The origin
// names the source of the address in the error.
std::string BaseAddress(std::string_view text, std::string_view origin) {
  if (!text.starts_with("https://") && !text.starts_with("http://")) {
    throw std::invalid_argument(
        fmt::format("{} must be an http:// or https:// address, not \"{}\"", origin, text));
  }
  std::string base(text);
  if (!base.ends_with('/')) base += '/';
  return base;
}

void OverrideServers(const std::string& base) { Servers() = ServerAddresses{base, base, base}; }

void OverrideContent(std::string base) {
  // The debug address has to be made first, because the next line moves the base away.
  AppConfig::DLC_Debug_URL = base + "Debug/";
  AppConfig::DLC_Release_URL = std::move(base);
}

// Reads the secure slot as the object it must hold; an empty slot is an empty object.
Json ReadSlotObject(const std::string& text) {
  // Empty text is not valid JSON and would make the parse throw, so it is handled before.
  if (text.empty()) return Json::object();
  Json slot = Json::parse(text);
  if (!slot.is_object()) throw std::runtime_error("the secure slot does not hold a JSON object");
  return slot;
}

// Reads the whole object, sets one member and writes everything back, so the other members
// survive: {"a":1} with b set to "x" becomes {"a":1,"b":"x"}. Slot text that is not an object
// throws before the write and stays as it was. The last argument only feeds the log line.
void WriteSlotMember(std::string_view call, std::string_view key, Json value,
                     std::string_view shown) {
  Json slot = ReadSlotObject(Slot()->Read());
  slot[std::string(key)] = std::move(value);
  const std::string text = slot.dump();
  Slot()->Write(text);
  engine::Log::Info(fmt::format("{} iskeychain: key : {} v : {} json : {}", call, key,
                                Hidden(shown), Hidden(text)));
}

// Unsigned numbers are tested first because the library counts them as integers too, and a parsed
// number without a minus sign is stored unsigned. So 3000000000 is too large and gives nothing, -5
// goes through the signed branch, and 7.0 is a float and gives nothing.
std::optional<int> Int32(const Json& value) {
  constexpr auto kMax = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<int>::min() && number <= kMax)
      return static_cast<int>(number);
  }
  return std::nullopt;
}

// The slot text, after the two log lines a secure read writes; empty when the slot is.
std::string ReadSlotLogged(std::string_view call, std::string_view key) {
  std::string text = Slot()->Read();
  engine::Log::Info(fmt::format("{} iskeychain: ssss : {}", call, Hidden(text)));
  if (!text.empty()) {
    engine::Log::Info(fmt::format("{} iskeychain: key : {} s : {}", call, key, Hidden(text)));
  }
  return text;
}

}  // namespace

std::string AppConfig::codeVersion{kDefaultCodeVersion};
int AppConfig::lan = 0;
int AppConfig::debug = 0;
int AppConfig::target_frame_frame = 60;
int AppConfig::device_level = 1;
std::string AppConfig::DLC_Release_URL{kBuildContentBase};
// No slash is added to the build-time base here or in ResetToDefaults, so the macro's text must
// already end in one.
std::string AppConfig::DLC_Debug_URL = std::string(kBuildContentBase) + "Debug/";

const std::string& AppConfig::ReleaseServerAddress() { return Servers().release; }
const std::string& AppConfig::TestServerAddress() { return Servers().test; }
const std::string& AppConfig::LanServerAddress() { return Servers().lan; }

void AppConfig::OverrideServerAddress(std::string_view base) {
  OverrideServers(BaseAddress(base, "the server address"));
}

void AppConfig::OverrideContentBase(std::string_view releaseBase) {
  OverrideContent(BaseAddress(releaseBase, "the content base address"));
}

void AppConfig::ApplyEnvironment() {
  // An empty variable counts as unset. The server is applied first, so a bad content address
  // throws with the server override already in place.
  if (const char* server = std::getenv("PILEWISE_SERVER"); server != nullptr && *server != '\0') {
    OverrideServers(BaseAddress(server, "PILEWISE_SERVER"));
  }
  if (const char* content = std::getenv("PILEWISE_CONTENT_BASE");
      content != nullptr && *content != '\0') {
    OverrideContent(BaseAddress(content, "PILEWISE_CONTENT_BASE"));
  }
}

// Stored settings are not touched: a saved DebugOpen, LAN or codeVersion still wins over the
// fields reset here.
void AppConfig::ResetToDefaults() {
  codeVersion = std::string(kDefaultCodeVersion);
  lan = 0;
  debug = 0;
  target_frame_frame = 60;
  device_level = 1;
  OverrideContent(std::string(kBuildContentBase));
  Servers() = ServerAddresses{};
  SetSecureSlot(nullptr);
}

void AppConfig::SetSecureSlot(std::unique_ptr<SecureSlot> slot) {
  Slot() = slot != nullptr ? std::move(slot) : std::make_unique<AbsentSecureSlot>();
}

std::string AppConfig::GetConfigString(std::string_view key, bool iskeychain) {
  if (!iskeychain) {
    // An absent key and a stored empty text look the same to the caller, and CodeVersion falls
    // back for both.
    std::string value = engine::PlayerPrefs::GetString(key, "");
    engine::Log::Info(fmt::format("GetConfigString result: key : {} result : {}", key, value));
    return value;
  }
  const std::string text = ReadSlotLogged("GetConfigString", key);
  if (text.empty()) return {};
  const Json slot = ReadSlotObject(text);
  const auto member = slot.find(key);
  if (member == slot.end()) return {};
  // A string comes back without quotes, any other member as its JSON text: 5 gives "5" and null
  // gives "null".
  return member->is_string() ? member->get<std::string>() : member->dump();
}

int AppConfig::GetConfigInt(std::string_view key, bool iskeychain) {
  if (!iskeychain) {
    // A stored -1 cannot be told from an absent key, so SetLAN_IP(-1) brings LAN_IP back to its
    // device rule.
    const int value = engine::PlayerPrefs::GetInt(key, -1);
    engine::Log::Info(fmt::format("GetConfigInt result: key : {} result : {}", key, value));
    return value;
  }
  const std::string text = ReadSlotLogged("GetConfigInt", key);
  if (text.empty()) return -1;
  const Json slot = ReadSlotObject(text);
  const auto member = slot.find(key);
  if (member == slot.end()) return -1;
  const auto number = Int32(*member);
  // A member of the wrong kind throws instead of giving -1, so it is not mistaken for an absent
  // one.
  if (!number) {
    throw std::runtime_error(
        fmt::format("the secure slot member \"{}\" is not a 32-bit integer", key));
  }
  return *number;
}

void AppConfig::SetConfigString(std::string_view key, std::string_view value, bool iskeychain) {
  if (iskeychain) {
    WriteSlotMember("SetConfigString", key, Json(std::string(value)), value);
    return;
  }
  engine::Log::Info(fmt::format("SetConfigString : key : {} v : {}", key, value));
  engine::PlayerPrefs::SetString(key, value);
  engine::PlayerPrefs::Save();
}

void AppConfig::SetConfigInt(std::string_view key, int value, bool iskeychain) {
  if (iskeychain) {
    WriteSlotMember("SetConfigInt", key, Json(value), std::to_string(value));
    return;
  }
  engine::Log::Info(fmt::format("SetConfigInt : key : {} v : {}", key, value));
  engine::PlayerPrefs::SetInt(key, value);
  engine::PlayerPrefs::Save();
}

int AppConfig::Debug() {
  // A stored 0 counts as a choice and overrides the field; only -1 falls back to it.
  const int stored = GetConfigInt(settings_keys::kDebugOpen, false);
  return stored == -1 ? debug : stored;
}

void AppConfig::SetDebug(int value) {
  // The field is set as well, so the fallback agrees with the last choice if the stored key goes
  // away.
  debug = value;
  SetConfigInt(settings_keys::kDebugOpen, value, false);
}

std::string AppConfig::CodeVersion() {
  std::string stored = GetConfigString(settings_keys::kCodeVersion, false);
  return stored.empty() ? codeVersion : stored;
}

void AppConfig::SetCodeVersion(std::string_view value) {
  // The field keeps its value, so HadHotFixKey does not change with this call.
  SetConfigString(settings_keys::kCodeVersion, value, false);
}

int AppConfig::LAN() {
  const int stored = GetConfigInt(settings_keys::kLan, false);
  return stored == -1 ? lan : stored;
}

void AppConfig::SetLAN(int value) {
  lan = value;
  SetConfigInt(settings_keys::kLan, value, false);
}

int AppConfig::LAN_IP() {
  const int stored = GetConfigInt(settings_keys::kLanIp, false);
  if (stored != -1) return stored;
  // "iOS 17.4" gives 0, while "iOS 16.2" gives 1. The result is worked out on each read and never
  // stored.
  return engine::Device::Current().operatingSystem.starts_with("iOS 17") ? 0 : 1;
}

void AppConfig::SetLAN_IP(int value) { SetConfigInt(settings_keys::kLanIp, value, false); }

std::string AppConfig::ServerAddress() {
  // Any LAN value but 1 selects the release server, so an empty store with the default field of 0
  // does too. With LAN at 1, LAN_IP 1 selects the local server and any other value the test
  // server.
  if (LAN() != 1) return ReleaseServerAddress();
  return LAN_IP() == 1 ? LanServerAddress() : TestServerAddress();
}

std::string AppConfig::HadHotFixKey() {
  // "1.2" and "24060400" give "1.2hadhotfix24060400". A change in either part gives a new key, so
  // DLC records made under the old one are no longer found through it.
  return engine::Device::Current().applicationVersion + "hadhotfix" + codeVersion;
}

// The frame rate and device level live in process memory only; setting them neither writes to the
// store nor applies them to the engine here.
int AppConfig::TARGET_FRAME_RATE() { return target_frame_frame; }
void AppConfig::SetTARGET_FRAME_RATE(int value) { target_frame_frame = value; }
int AppConfig::DEVICE_LEVEL() { return device_level; }
void AppConfig::SetDEVICE_LEVEL(int value) { device_level = value; }
