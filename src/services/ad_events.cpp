/*
 * Routes native ad messages to subscribers. OnNativeMessage picks one of five events by method
 * name, ParseParam turns the JSON text into four strings, and Raise hands them to the handlers in
 * the order of subscription. Text that does not parse still raises the event, with empty fields.
 */
#include "services/ad_events.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/log.hpp"

void AdEvent::Add(const void* key, Handler handler) {
  // The first handler under a key stays; a second Add with that key drops its new handler.
  const bool subscribed = std::any_of(handlers_.begin(), handlers_.end(),
                                      [key](const auto& entry) { return entry.first == key; });
  if (!subscribed) handlers_.emplace_back(key, std::move(handler));
}

void AdEvent::Remove(const void* key) {
  std::erase_if(handlers_, [key](const auto& entry) { return entry.first == key; });
}

void AdEvent::Raise(const std::string& adType, const std::string& platform, const std::string& id,
                    const std::string& subId) const {
  // Iterates over a copy, so a handler may add or remove subscriptions without breaking the loop;
  // one removed during a raise is still called in it.
  const auto handlers = handlers_;
  for (const auto& [key, handler] : handlers) handler(adType, platform, id, subId);
}

AdEvents::Param AdEvents::ParseParam(std::string_view text) {
  Param param;
  if (text.empty() || text.size() > kMaxParamSize) return param;
  // With exceptions turned off, malformed text gives a discarded value, which is_object() rejects.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return param;
  const auto copy = [&json](const char* key, std::string& field) {
    const auto found = json.find(key);
    if (found != json.end() && found->is_string()) field = found->get<std::string>();
  };
  copy("platform", param.platform);
  copy("type", param.adType);
  copy("id", param.id);
  copy("sub_id", param.subId);
  return param;
}

bool AdEvents::OnNativeMessage(std::string_view method, const std::string& text) {
  AdEvent* event = nullptr;
  if (method == "onAdLoaded") {
    event = &OnAdLoadedEvent;
  } else if (method == "onAdDisplayed") {
    event = &OnAdDisplayedEvent;
  } else if (method == "onAdClosed") {
    event = &OnAdClosedEvent;
  } else if (method == "onAdFailedToDisplay") {
    event = &OnAdDisplayFailedEvent;
  } else if (method == "onUserEarnedReward") {
    event = &OnVideoAdRewardedEvent;
  } else {
    return false;
  }
  const Param param = ParseParam(text);
  engine::Log::Info(
      fmt::format("{} {} {} {} {}", method, param.adType, param.platform, param.id, param.subId));
  event->Raise(param.adType, param.platform, param.id, param.subId);
  return true;
}
