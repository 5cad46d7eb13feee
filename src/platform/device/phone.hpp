#pragma once

#include "platform/device/apple_sign_in.hpp"
#include "platform/device/apps_flyer_sdk.hpp"
#include "platform/device/call_record.hpp"
#include "platform/device/facebook_sdk.hpp"
#include "platform/device/firebase_sdk.hpp"
#include "platform/device/java_bridge.hpp"
#include "platform/device/java_plugin.hpp"
#include "platform/device/keychain.hpp"
#include "platform/device/mediation_plugin.hpp"
#include "platform/device/native_messages.hpp"
#include "platform/device/thinking_data_sdk.hpp"
#include "platform/device/usercentrics_sdk.hpp"
#include "platform/device/vibrator.hpp"

namespace device {

// Everything of the phone that the host reaches outside the engine: the Java bridge with the
// application's native plug-ins, the engine's messages from native code, the keychain slot and
// the outside SDKs, all stand-ins sharing one call record. Which platform they behave as is the
// device profile's (engine::Device). Process-wide, as the phone's are.
class Phone {
 public:
  Phone();
  Phone(const Phone&) = delete;
  Phone& operator=(const Phone&) = delete;

  static Phone& Current();
  // A fresh phone in place of the current one: nothing recorded, no answers, nothing subscribed
  // (tests, before an engine). The old one is kept, not destroyed.
  static void Reset();

  CallRecord record;
  JavaBridge java;
  NativeMessages messages{record};
  MediationPlugin mediation{record, messages};
  JavaPlugin notification{kNotificationClass, record};
  JavaPlugin haptics{kHapticClass, record};
  Vibrator vibrator{record};
  Keychain keychain{record};
  FacebookSdk facebook{record};
  FirebaseSdk firebase{record};
  FirebaseMessaging messaging{record};
  AppsFlyerSdk appsFlyer{record};
  ThinkingDataSdk thinkingData{record};
  UsercentricsSdk usercentrics{record};
  SignInWithApple appleSignIn{record};
};

}  // namespace device
