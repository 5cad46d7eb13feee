#include "platform/engine/device_info.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterSystemInfo(Registry& registry) {
  using engine::SystemInfo;
  ClassBinding<SystemInfo>(registry, "SystemInfo")
      .StaticProperty("deviceModel", &SystemInfo::deviceModel)
      .StaticProperty("deviceUniqueIdentifier", &SystemInfo::deviceUniqueIdentifier)
      .StaticProperty("operatingSystem", &SystemInfo::operatingSystem)
      .StaticProperty("systemMemorySize", &SystemInfo::systemMemorySize)
      .StaticProperty("processorCount", &SystemInfo::processorCount)
      .StaticProperty("processorFrequency", &SystemInfo::processorFrequency)
      .StaticProperty("graphicsMemorySize", &SystemInfo::graphicsMemorySize)
      .StaticProperty("graphicsDeviceName", &SystemInfo::graphicsDeviceName);
}

}  // namespace lua
