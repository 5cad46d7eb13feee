#include <string>

#include "platform/engine/device_profile.hpp"
#include "platform/lua/base_library_types.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

}  // namespace

// The culture and region of the device profile.
void RegisterCultureInfo(Registry& registry) {
  ClassBinding<CultureInfo>(registry, "System.Globalization.CultureInfo")
      .Factory([](const std::string& name) { return CultureInfo{name}; })
      .StaticProperty("CurrentCulture",
                      [] { return CultureInfo{engine::Device::Current().cultureName}; })
      .StaticProperty("InvariantCulture", [] { return CultureInfo{}; })
      .ReadOnlyField("Name", &CultureInfo::name)
      .Property("TwoLetterISOLanguageName",
                [](const CultureInfo& culture) {
                  return Lower(culture.name.substr(0, culture.name.find('-')));
                })
      .Method("ToString", [](const CultureInfo& culture) { return culture.name; });
  ClassBinding<RegionInfo>(registry, "System.Globalization.RegionInfo")
      .Factory([](const std::string& name) { return RegionInfo{name}; })
      .StaticProperty("CurrentRegion", [] { return RegionInfo{engine::Device::Current().region}; })
      .ReadOnlyField("Name", &RegionInfo::name)
      .Property("TwoLetterISORegionName", [](const RegionInfo& region) { return region.name; })
      .Method("ToString", [](const RegionInfo& region) { return region.name; });
}

}  // namespace lua
