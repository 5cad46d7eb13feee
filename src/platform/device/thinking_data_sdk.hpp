#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/device/stand_in.hpp"

namespace device {

// The product-analytics SDK. Property maps are recorded as their compact JSON text.
class ThinkingDataSdk final : public StandIn {
 public:
  // Every automatic event kind.
  static constexpr int kAllAutoTrackEvents = 243;

  explicit ThinkingDataSdk(CallRecord& record) : StandIn("ThinkingData", record) {}

  void Init(const std::string& appId, const std::string& serverUrl) const;
  void Login(const std::string& accountId, const std::string& appId) const;
  // `properties` null stands for none.
  void EnableAutoTrack(int events, const nlohmann::ordered_json* properties,
                       const std::string& appId) const;
  void SetSuperProperties(const nlohmann::ordered_json& properties, const std::string& appId) const;
  void EnableLog(bool enable) const;
  void Track(const std::string& eventName, const nlohmann::ordered_json& properties,
             const std::string& appId) const;
};

}  // namespace device
