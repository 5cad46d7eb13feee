#pragma once

#include "platform/engine/behaviour.hpp"

// Logs the push messaging events: subscribed before the first frame, unsubscribed when the
// component goes (the messaging service outlives it).
class FireBaseCloudMessaging : public engine::Behaviour {
 public:
  void Start() override;
  void OnDestroy() override;

 private:
  int tokenSubscription_ = 0;
  int messageSubscription_ = 0;
};
