#pragma once

#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/device/stand_in.hpp"
#include "platform/engine/object.hpp"

namespace engine {
class Component;
}

namespace device {

// The methods the attribution SDK calls back on the component it was initialised with.
class AttributionCallbacks {
 public:
  virtual ~AttributionCallbacks() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

// The attribution SDK. Its callbacks go to the component given at initialisation, when that
// component is alive and has the callback methods; otherwise they are logged as warnings. A
// failure inside a callback is logged as an exception, as the engine does for a message.
class AppsFlyerSdk final : public StandIn {
 public:
  // Conversion data is outside input: texts longer than this are refused.
  static constexpr std::size_t kMaxDataSize = std::size_t{64} * 1024;

  explicit AppsFlyerSdk(CallRecord& record) : StandIn("AppsFlyer", record) {}

  void setIsDebug(bool debug) const;
  void initSDK(const std::string& devKey, const std::string& appId,
               engine::Component* callbackObject);
  void startSDK();
  // startSDK was called: the SDK is about to send its conversion data.
  bool started() const;
  void setAndroidIdData(const std::string& androidId) const;
  void AFLog(const std::string& method, const std::string& text) const;
  // The name/value pairs of the JSON object in `text`. Throws std::invalid_argument when the
  // text is not a JSON object or is too long.
  static nlohmann::ordered_json CallbackStringToDictionary(std::string_view text);

  // What the SDK sends back.
  void SendConversionData(const std::string& data) const;
  void SendConversionDataFail(const std::string& error) const;
  void SendAppOpenAttribution(const std::string& data) const;
  void SendAppOpenAttributionFailure(const std::string& error) const;

 private:
  template <class Deliver>
  void Callback(std::string_view method, const Deliver& deliver) const;

  mutable std::mutex mutex_;
  engine::WeakRef<engine::Component> callbackObject_;
  bool started_ = false;
};

}  // namespace device
