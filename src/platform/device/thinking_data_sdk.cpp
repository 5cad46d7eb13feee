/*
 * Turns each analytics call into a recorded call with text arguments, and does nothing else with
 * it. The JSON texts list keys in insertion order, because ordered_json keeps it.
 */
#include "platform/device/thinking_data_sdk.hpp"

namespace device {

void ThinkingDataSdk::Init(const std::string& appId, const std::string& serverUrl) const {
  Enter("Init", {appId, serverUrl});
}

void ThinkingDataSdk::Login(const std::string& accountId, const std::string& appId) const {
  Enter("Login", {accountId, appId});
}

void ThinkingDataSdk::EnableAutoTrack(int events, const nlohmann::ordered_json* properties,
                                      const std::string& appId) const {
  // A null pointer is recorded as none, while an empty JSON object reads {}.
  Enter("EnableAutoTrack",
        {Arg(events), properties != nullptr ? properties->dump() : "none", appId});
}

void ThinkingDataSdk::SetSuperProperties(const nlohmann::ordered_json& properties,
                                         const std::string& appId) const {
  Enter("SetSuperProperties", {properties.dump(), appId});
}

void ThinkingDataSdk::EnableLog(bool enable) const { Enter("EnableLog", {Arg(enable)}); }

void ThinkingDataSdk::Track(const std::string& eventName, const nlohmann::ordered_json& properties,
                            const std::string& appId) const {
  // Arguments are built before Enter runs, so if dump throws on invalid UTF-8 the call is not
  // recorded.
  Enter("Track", {eventName, properties.dump(), appId});
}

}  // namespace device
