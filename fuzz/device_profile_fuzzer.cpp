// Device profile documents (`--device FILE`): any bytes are read or refused with an exception.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/engine/device_profile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    static_cast<void>(engine::DeviceProfile::FromJson({reinterpret_cast<const char*>(data), size}));
  } catch (const std::exception&) {
  }
  return 0;
}
