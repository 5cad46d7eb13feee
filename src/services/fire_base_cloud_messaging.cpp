/*
 * Writes push registration tokens and message senders to the log through two subscriptions held
 * from Start to OnDestroy.
 */
#include "services/fire_base_cloud_messaging.hpp"

#include <string>

#include "platform/device/phone.hpp"
#include "platform/engine/log.hpp"

void FireBaseCloudMessaging::Start() {
  device::FirebaseMessaging& messaging = device::Phone::Current().messaging;
  tokenSubscription_ = messaging.AddTokenReceived(
      [](const std::string& token) { engine::Log::Info("Received Registration Token: " + token); });
  messageSubscription_ = messaging.AddMessageReceived(
      [](const std::string& from) { engine::Log::Info("Received a new message from: " + from); });
}

void FireBaseCloudMessaging::OnDestroy() {
  // Zero means not subscribed, as when the component goes before Start or OnDestroy runs twice.
  // The token's id stands for both, since Start sets them together.
  if (tokenSubscription_ == 0) return;
  device::FirebaseMessaging& messaging = device::Phone::Current().messaging;
  messaging.RemoveTokenReceived(tokenSubscription_);
  messaging.RemoveMessageReceived(messageSubscription_);
  tokenSubscription_ = messageSubscription_ = 0;
}
