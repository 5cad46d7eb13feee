// Outside texts of the platform services: the mediation plug-in's ad event parameters, the
// attribution SDK's callback data, eCPM texts and the SDK config file. Any bytes are read or
// refused with the parser's own exception.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/device/apps_flyer_sdk.hpp"
#include "services/ad_events.hpp"
#include "services/ad_util.hpp"
#include "services/sdk_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static_cast<void>(AdEvents::ParseParam(text));
  static_cast<void>(ADUtil::ParseEcpm(text));
  try {
    static_cast<void>(device::AppsFlyerSdk::CallbackStringToDictionary(text));
  } catch (const std::invalid_argument&) {
  }
  try {
    SDKConfig::Load(text);
  } catch (const SDKConfigError&) {
  }
  SDKConfig::Reset();
  return 0;
}
