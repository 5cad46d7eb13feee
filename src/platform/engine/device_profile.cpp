#include "platform/engine/device_profile.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// Used in both directions, by ToString and by parsing, and also for the list of choices in error
// messages. A platform without an entry prints as "unknown" and cannot be read from a profile.
constexpr std::array<std::pair<RuntimePlatform, std::string_view>, 8> kPlatforms{{
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
    {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},
    {RuntimePlatform::LinuxEditor, "LinuxEditor"},
    {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::OSXEditor, "OSXEditor"},
}};

constexpr std::array<std::pair<NetworkReachability, std::string_view>, 3> kReachabilities{{
    {NetworkReachability::NotReachable, "NotReachable"},
    {NetworkReachability::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
    {NetworkReachability::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"},
}};

template <class Enum, std::size_t N>
std::string_view NameOf(const std::array<std::pair<Enum, std::string_view>, N>& names, Enum value) {
  for (const auto& [each, name] : names) {
    if (each == value) return name;
  }
  return "unknown";
}

template <class Enum, std::size_t N>
std::optional<Enum> ValueOf(const std::array<std::pair<Enum, std::string_view>, N>& names,
                            std::string_view text) {
  for (const auto& [each, name] : names) {
    // The match is exact, including case: "android" does not give Android.
    if (name == text) return each;
  }
  return std::nullopt;
}

// A scalar as written (cut short when long); an array or object only by its kind, since writing
// one out recurses once per level of nesting and could be as long as the document.
std::string Describe(const Json& value) {
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  constexpr std::size_t kShown = 64;
  std::string text = value.dump();
  // A text of 70 characters comes out as its first 64 followed by "...", 67 in all. For a string
  // the dump's opening quote counts towards the 64.
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

[[noreturn]] void BadField(std::string_view name, std::string_view expected, const Json& value) {
  throw DeviceProfileError(fmt::format("device profile: field \"{}\" must be {}, not {}", name,
                                       expected, Describe(value)));
}

// The member is a template argument, not a captured value, so each instantiation is a plain
// function whose address fits in the constexpr table kFields.
template <auto Member>
void ReadText(DeviceProfile& profile, std::string_view name, const Json& value) {
  if (!value.is_string()) BadField(name, "a text", value);
  profile.*Member = value.get<std::string>();
}

template <auto Member>
void ReadCount(DeviceProfile& profile, std::string_view name, const Json& value) {
  // The parser stores non-negative whole numbers as unsigned, so large ones are refused before the
  // signed conversion below, where 18446744073709551615 would become -1. A number written with a
  // fraction, such as 4.0, is not an integer to the parser and is refused too.
  if (!value.is_number_integer() ||
      (value.is_number_unsigned() &&
       value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))) {
    BadField(name, "a whole number from 0 to 2147483647", value);
  }
  const auto number = value.get<std::int64_t>();
  // Catches negative values such as -1, which pass the first test because they are stored as
  // signed. After this the narrowing to int cannot lose anything.
  if (number < 0 || number > std::numeric_limits<int>::max()) {
    BadField(name, "a whole number from 0 to 2147483647", value);
  }
  profile.*Member = static_cast<int>(number);
}

template <auto Member>
void ReadFlag(DeviceProfile& profile, std::string_view name, const Json& value) {
  if (!value.is_boolean()) BadField(name, "true or false", value);
  profile.*Member = value.get<bool>();
}

template <auto Member, const auto& Names>
void ReadChoice(DeviceProfile& profile, std::string_view name, const Json& value) {
  std::string choices;
  for (const auto& entry : Names)
    choices += (choices.empty() ? "" : ", ") + std::string(entry.second);
  // A value that is not a string becomes nullopt, so it gets the same message as an unknown name,
  // listing the accepted ones.
  const auto parsed = value.is_string() ? ValueOf(Names, value.get<std::string>()) : std::nullopt;
  if (!parsed) BadField(name, "one of " + choices, value);
  profile.*Member = *parsed;
}

struct Field {
  std::string_view name;
  void (*read)(DeviceProfile&, std::string_view, const Json&);
};

constexpr std::array<Field, 21> kFields{{
    {"platform", &ReadChoice<&DeviceProfile::platform, kPlatforms>},
    {"operatingSystem", &ReadText<&DeviceProfile::operatingSystem>},
    {"deviceModel", &ReadText<&DeviceProfile::deviceModel>},
    {"systemMemorySize", &ReadCount<&DeviceProfile::systemMemorySize>},
    {"processorCount", &ReadCount<&DeviceProfile::processorCount>},
    {"processorFrequency", &ReadCount<&DeviceProfile::processorFrequency>},
    {"graphicsMemorySize", &ReadCount<&DeviceProfile::graphicsMemorySize>},
    {"deviceUniqueIdentifier", &ReadText<&DeviceProfile::deviceUniqueIdentifier>},
    {"cultureName", &ReadText<&DeviceProfile::cultureName>},
    {"systemLanguage", &ReadText<&DeviceProfile::systemLanguage>},
    {"region", &ReadText<&DeviceProfile::region>},
    {"internetReachability", &ReadChoice<&DeviceProfile::internetReachability, kReachabilities>},
    {"applicationVersion", &ReadText<&DeviceProfile::applicationVersion>},
    {"applicationIdentifier", &ReadText<&DeviceProfile::applicationIdentifier>},
    {"screenWidth", &ReadCount<&DeviceProfile::screenWidth>},
    {"screenHeight", &ReadCount<&DeviceProfile::screenHeight>},
    {"screenDpi", &ReadCount<&DeviceProfile::screenDpi>},
    {"graphicsDeviceName", &ReadText<&DeviceProfile::graphicsDeviceName>},
    {"isEditor", &ReadFlag<&DeviceProfile::isEditor>},
    {"persistentDataPath", &ReadText<&DeviceProfile::persistentDataPath>},
    {"streamingAssetsPath", &ReadText<&DeviceProfile::streamingAssetsPath>},
}};

// The profile is created with its defaults on first use, so code that runs before any SetCurrent
// still gets one.
DeviceProfile& CurrentProfile() {
  static DeviceProfile profile;
  return profile;
}

}  // namespace

std::string_view ToString(RuntimePlatform platform) { return NameOf(kPlatforms, platform); }
std::string_view ToString(NetworkReachability reachability) {
  return NameOf(kReachabilities, reachability);
}
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text) {
  return ValueOf(kPlatforms, text);
}
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view text) {
  return ValueOf(kReachabilities, text);
}

std::string DeviceProfile::DefaultPersistentDataPath() {
  // A variable that is set but empty counts as unset. With XDG_DATA_HOME unset and HOME=/home/u
  // the result is /home/u/.local/share/pilewise; with neither set it is a path relative to the
  // working directory.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return (std::filesystem::path(data) / "pilewise").string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return (std::filesystem::path(home) / ".local" / "share" / "pilewise").string();
  }
  return "pilewise-data";
}

DeviceProfile DeviceProfile::FromJson(std::string_view text) {
  return FromJson(text, DeviceProfile{});
}

DeviceProfile DeviceProfile::FromJson(std::string_view text, const DeviceProfile& base) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw DeviceProfileError(fmt::format("device profile is not valid JSON: {}", error.what()));
  }
  if (!document.is_object()) throw DeviceProfileError("device profile must be a JSON object");

  // Readers write into this copy, so members the document leaves out keep the base's values, and a
  // failure halfway leaves the base unchanged.
  DeviceProfile profile = base;
  // When a key is repeated in the text, the parser keeps the last value, so each name arrives here
  // once.
  for (const auto& [name, value] : document.items()) {
    const Field* field = nullptr;
    for (const auto& each : kFields) {
      if (each.name == name) field = &each;
    }
    if (field == nullptr) {
      throw DeviceProfileError(fmt::format("device profile: unknown field \"{}\"", name));
    }
    field->read(profile, field->name, value);
  }
  return profile;
}

DeviceProfile DeviceProfile::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw DeviceProfileError(fmt::format("cannot read device profile \"{}\"", file.string()));
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only the parsing is wrapped, because the error for a file that cannot be opened already names
  // it. A JSON array in p.json gives "p.json: device profile must be a JSON object".
  try {
    return FromJson(text);
  } catch (const DeviceProfileError& error) {
    throw DeviceProfileError(fmt::format("{}: {}", file.string(), error.what()));
  }
}

const DeviceProfile& Device::Current() { return CurrentProfile(); }

// Assigns into the same object, so a reference obtained earlier from Current() stays valid but
// shows the new values.
void Device::SetCurrent(DeviceProfile profile) { CurrentProfile() = std::move(profile); }

// previous_ is copied in the initializer list, before SetCurrent overwrites the shared profile.
Device::Scope::Scope(DeviceProfile profile) : previous_(Current()) {
  SetCurrent(std::move(profile));
}

// Nested scopes must end in the reverse order of their creation, as local variables do; otherwise
// an outer scope's profile would be put back after that scope has ended.
Device::Scope::~Scope() { SetCurrent(std::move(previous_)); }

}  // namespace engine
