/*
 * Records the calls made to the attribution SDK and passes its answers back to one component. The
 * setup methods go through Enter, while the Send methods go through Callback and add nothing to
 * the call record. initSDK has to come before a Send method, since it sets the component that
 * Callback looks up. The mutex guards that reference and the started flag.
 */
#include "platform/device/apps_flyer_sdk.hpp"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "platform/engine/component.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"

namespace device {

void AppsFlyerSdk::setIsDebug(bool debug) const { Enter("setIsDebug", {Arg(debug)}); }

void AppsFlyerSdk::initSDK(const std::string& devKey, const std::string& appId,
                           engine::Component* callbackObject) {
  // Enter comes first and may throw a told failure, in which case the earlier callback object
  // stays in place.
  Enter("initSDK",
        {devKey, appId, callbackObject != nullptr ? callbackObject->gameObject().name() : "none"});
  const std::lock_guard lock(mutex_);
  callbackObject_ = callbackObject;
}

void AppsFlyerSdk::startSDK() {
  // A told failure leaves started_ unchanged, because Enter throws before the flag is set.
  Enter("startSDK");
  const std::lock_guard lock(mutex_);
  started_ = true;
}

bool AppsFlyerSdk::started() const {
  const std::lock_guard lock(mutex_);
  return started_;
}

void AppsFlyerSdk::setAndroidIdData(const std::string& androidId) const {
  Enter("setAndroidIdData", {androidId});
}

void AppsFlyerSdk::AFLog(const std::string& method, const std::string& text) const {
  Enter("AFLog", {method, text});
}

nlohmann::ordered_json AppsFlyerSdk::CallbackStringToDictionary(std::string_view text) {
  if (text.size() > kMaxDataSize) {
    throw std::invalid_argument(
        fmt::format("callback data of {} bytes (at most {})", text.size(), kMaxDataSize));
  }
  // With exceptions turned off, malformed text parses to a discarded value, which is not an
  // object. So broken JSON and valid non-objects such as [1] both end in the throw below.
  auto dictionary = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!dictionary.is_object()) {
    throw std::invalid_argument("callback data is not a JSON object");
  }
  return dictionary;
}

template <class Deliver>
void AppsFlyerSdk::Callback(std::string_view method, const Deliver& deliver) const {
  engine::Component* target = nullptr;
  {
    // The lock ends with this block, before delivery, so a callback may call initSDK or started
    // without deadlocking on the non-recursive mutex.
    const std::lock_guard lock(mutex_);
    target = callbackObject_.Get();
  }
  // The cast of a null pointer is null, so the one check covers both a missing component and one
  // without the callback interface.
  auto* callbacks = dynamic_cast<AttributionCallbacks*>(target);
  if (callbacks == nullptr) {
    engine::Log::Warning(fmt::format("AppsFlyer {}: no callback object to receive it", method));
    return;
  }
  try {
    deliver(*callbacks);
  } catch (const std::exception& error) {
    engine::Log::Exception(error.what());
  }
}

void AppsFlyerSdk::SendConversionData(const std::string& data) const {
  Callback("onConversionDataSuccess",
           [&](AttributionCallbacks& target) { target.onConversionDataSuccess(data); });
}

void AppsFlyerSdk::SendConversionDataFail(const std::string& error) const {
  Callback("onConversionDataFail",
           [&](AttributionCallbacks& target) { target.onConversionDataFail(error); });
}

void AppsFlyerSdk::SendAppOpenAttribution(const std::string& data) const {
  Callback("onAppOpenAttribution",
           [&](AttributionCallbacks& target) { target.onAppOpenAttribution(data); });
}

void AppsFlyerSdk::SendAppOpenAttributionFailure(const std::string& error) const {
  Callback("onAppOpenAttributionFailure",
           [&](AttributionCallbacks& target) { target.onAppOpenAttributionFailure(error); });
}

}  // namespace device
