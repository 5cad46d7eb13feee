#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/java_bridge.hpp"

// The host's side of the native plug-ins: ad mediation, notifications and haptics through the
// Java bridge, and the device id that analytics and attribution use. Static; main thread.
//
// Mediation and notification calls catch every failure, log "callSdk error:" with its message
// and give the failure result (nothing, 0, "" or not ready).
class ADUtil {
 public:
  static constexpr const char* kDeviceIdKey = "TamselAndrodiDeviceId";
  // The Android haptic feedback constant of a context click.
  static constexpr int kContextClick = 6;

  // The mediation object's method, through its "getInstance".
  static void CallJavaFunc(const std::string& funcName,
                           const std::vector<device::JavaValue>& args = {});
  static std::int32_t CallJavaFuncWithReturnValue(const std::string& funcName,
                                                  const std::vector<device::JavaValue>& args = {});
  static std::string CallJavaFuncWithReturnString(const std::string& funcName,
                                                  const std::vector<device::JavaValue>& args = {});

  static bool IsInterstitialReady();
  static void ShowInterstitial();
  static bool IsRewardVideoReady();
  static void ShowRewardVideo();
  static bool IsBannerReady();
  static void ShowBanner();
  static void HideBanner();
  static void ShowTestTool();
  static std::string FetchVideoAdEcpm();
  static std::string FetchInterAdEcpm();
  static double FetchVideoAdEcpmDouble();
  static double FetchInterAdEcpmDouble();
  static std::string GetAndroidId();
  static std::string GetAdvertisingId();
  static void OpenAppStore(const std::string& url);

  // The delay in seconds is cut toward zero to whole seconds.
  static void SendNotification(double delayTime, std::int32_t id);
  static void CancelNotification(std::int32_t id);
  static void ScheduleLocalNotification(std::int32_t notiID, double second);
  static void CancelLocalNotification(std::int32_t id);

  static void Shake();
  // On the haptic object, made at first use with the current activity and kept.
  static void PerformHapticFeedback(std::int32_t constant);

  // The text under kDeviceIdKey; at the first request the device's unique identifier is stored
  // there and the store saved.
  static std::string GetDeviceId();

  // Fixed outcomes: these have no native side on Android.
  static void InitAdlib(const std::string& param);
  static void InitATT();
  static void SaveDeviceId(const std::string& deviceId);
  static void RequestNotify();
  static void SetBadgeNumber(std::int32_t count);
  static std::string GetIdfv();
  static std::int32_t GetATTState();
  static std::int32_t GetUIUserInterfaceStyle();
  static bool GetPushNotificationState();

  // The secure-store slot: the keychain on iOS; elsewhere it does not exist (reads as "", writes
  // are dropped).
  static void SaveExtendedStr(const std::string& deviceId);
  static std::string GetExtendedStr();

  // An eCPM text as a number, with every number style of the en-US culture (blanks around, a
  // sign, thousands separators, a decimal point, an exponent, a currency symbol, parentheses
  // for a negative); 0 when it does not parse.
  static double ParseEcpm(std::string_view text);
};
