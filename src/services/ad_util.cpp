/*
 * Carries the game's requests to Java plug-ins, the preference store and the phone. Mediation
 * requests go through CallMediation, wrapped by three public variants that differ in the result
 * they return; notifications call static methods of another class, and haptics keep one Java
 * object between calls. The eCPM getters fetch text and pass it to ParseEcpm, whose grammar is in
 * ParseAnyStyle. Failures in mediation and notification calls end in LogCallError; haptic calls
 * have no such catch.
 */
#include "services/ad_util.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <optional>

#include "platform/device/java_plugin.hpp"
#include "platform/device/phone.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"

using engine::Log;

namespace {

// The mediation object's method: the class, its one object, the call; both references are
// released on the way out, whatever happens.
device::JavaValue CallMediation(const std::string& funcName,
                                const std::vector<device::JavaValue>& args) {
  // Logged first, so the name shows even when the class lookup or the call throws.
  Log::Info("Call: " + funcName);
  device::JavaClass mediation(device::kMediationClass);
  device::JavaObject instance = mediation.CallStaticObject("getInstance");
  return instance.Call(funcName, args);
}

void LogCallError(const std::exception& error) {
  Log::Info(std::string("callSdk error:") + error.what());
}

bool IsApplePlatform() {
  const auto platform = engine::Device::Current().platform;
  return platform == engine::RuntimePlatform::IPhonePlayer;
}

// A fixed ASCII set, independent of the locale that std::isspace would consult.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes a sign and a currency symbol, in either order, from the front (or the back) of `text`.
void TakeAffixes(std::string_view& text, bool fromBack, bool allowSign, bool& sawSign,
                 bool& negative, bool& sawCurrency) {
  // Two passes are enough, as each of the two flags lets its symbol through once. The flags are
  // shared by the front and back calls, so "-5" and "5-" both give -5, while "-5-" keeps its last
  // sign and is refused later.
  for (int i = 0; i < 2 && !text.empty(); ++i) {
    const char c = fromBack ? text.back() : text.front();
    if (c == '$' && !sawCurrency) {
      sawCurrency = true;
    } else if ((c == '+' || c == '-') && allowSign && !sawSign) {
      sawSign = true;
      negative = c == '-';
    } else {
      return;
    }
    if (fromBack) {
      text.remove_suffix(1);
    } else {
      text.remove_prefix(1);
    }
    // Blanks between affixes and digits are allowed: "- $ 5" loses the sign, then the symbol, and
    // leaves "5".
    text = Trim(text);
  }
}

std::optional<double> ParseAnyStyle(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  bool parenthesised = false;
  // Parentheses mean a negative amount: "(2.50)" gives -2.5. They exclude a sign, so "(-2.50)"
  // stops at the minus and is refused.
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    parenthesised = true;
    text = Trim(text.substr(1, text.size() - 2));
  }
  bool sawSign = false;
  bool sawCurrency = false;
  bool signNegative = false;
  // A leading plus has to go here, because std::from_chars does not accept one.
  TakeAffixes(text, false, !parenthesised, sawSign, signNegative, sawCurrency);
  TakeAffixes(text, true, !parenthesised, sawSign, signNegative, sawCurrency);
  negative = parenthesised || signNegative;

  // Digits with group separators, an optional fraction, an optional exponent.
  std::string number;
  std::size_t at = 0;
  bool digits = false;
  while (at < text.size() && (IsDigit(text[at]) || text[at] == ',')) {
    // Commas are dropped wherever they stand before the point, without checking groups of three:
    // "1,234.5" becomes "1234.5" and "1,2" becomes "12".
    if (text[at] != ',') {
      number += text[at];
      digits = true;
    }
    ++at;
  }
  if (at < text.size() && text[at] == '.') {
    number += '.';
    ++at;
    while (at < text.size() && IsDigit(text[at])) {
      number += text[at++];
      digits = true;
    }
  }
  // A digit on either side of the point is enough, so ".5" and "5." pass while "." and "," do not.
  if (!digits) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    number += 'e';
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) number += text[at++];
    const std::size_t exponentStart = at;
    while (at < text.size() && IsDigit(text[at])) number += text[at++];
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
    if (at == exponentStart) return std::nullopt;
  }
  // Leftover characters refuse the whole text, so "12 USD" is no number rather than 12.
  if (at != text.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars reports an overflow such as "1e400" as an error, so it ends as no value rather than
  // infinity.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

void ADUtil::CallJavaFunc(const std::string& funcName, const std::vector<device::JavaValue>& args) {
  try {
    CallMediation(funcName, args);
  } catch (const std::exception& error) {
    LogCallError(error);
  }
}

std::int32_t ADUtil::CallJavaFuncWithReturnValue(const std::string& funcName,
                                                 const std::vector<device::JavaValue>& args) {
  try {
    // The conversion is inside the try as well, so one that throws also ends as a logged 0.
    return device::JavaInt(CallMediation(funcName, args));
  } catch (const std::exception& error) {
    LogCallError(error);
    return 0;
  }
}

std::string ADUtil::CallJavaFuncWithReturnString(const std::string& funcName,
                                                 const std::vector<device::JavaValue>& args) {
  try {
    return device::JavaString(CallMediation(funcName, args));
  } catch (const std::exception& error) {
    LogCallError(error);
    return {};
  }
}

bool ADUtil::IsInterstitialReady() {
  // Only an exact 1 means ready; a failed call returns 0 and so reads as not ready.
  return CallJavaFuncWithReturnValue("isInterstitialReady") == 1;
}
void ADUtil::ShowInterstitial() { CallJavaFunc("showInterstitial"); }
bool ADUtil::IsRewardVideoReady() { return CallJavaFuncWithReturnValue("isRewardVideoReady") == 1; }
void ADUtil::ShowRewardVideo() { CallJavaFunc("showRewardVideo"); }
bool ADUtil::IsBannerReady() { return CallJavaFuncWithReturnValue("isBannerReady") == 1; }
void ADUtil::ShowBanner() { CallJavaFunc("showBanner"); }
void ADUtil::HideBanner() { CallJavaFunc("hideBanner"); }
void ADUtil::ShowTestTool() { CallJavaFunc("showTestTool"); }
std::string ADUtil::FetchVideoAdEcpm() {
  return CallJavaFuncWithReturnString("getCurrentRewardVideoEcpm");
}
std::string ADUtil::FetchInterAdEcpm() {
  return CallJavaFuncWithReturnString("getCurrentInterstitialEcpm");
}
// A failed fetch gives an empty text, which parses to 0, so the result does not tell a failure
// from a real zero.
double ADUtil::FetchVideoAdEcpmDouble() { return ParseEcpm(FetchVideoAdEcpm()); }
double ADUtil::FetchInterAdEcpmDouble() { return ParseEcpm(FetchInterAdEcpm()); }
std::string ADUtil::GetAndroidId() { return CallJavaFuncWithReturnString("getAndroidId"); }
std::string ADUtil::GetAdvertisingId() { return CallJavaFuncWithReturnString("getAdvertisingId"); }
void ADUtil::OpenAppStore(const std::string& url) { CallJavaFunc("openAppStore", {url}); }

void ADUtil::SendNotification(double delayTime, std::int32_t id) {
  Log::Info("Call: SendNotification");
  try {
    // A delay beyond what a long holds is not a delay the plug-in can honour.
    if (!std::isfinite(delayTime) || std::abs(delayTime) >= 9.2e18) {
      // Thrown to reach the catch below: a bad delay is logged like a Java failure and nothing is
      // sent. Casting a double beyond the 64-bit range would be undefined, and 9.2e18 lies just
      // under that limit of about 9.22e18.
      throw std::invalid_argument(fmt::format("notification delay {} is out of range", delayTime));
    }
    device::JavaClass util(device::kNotificationClass);
    util.CallStatic("sendNotification", {device::JavaBridge::CurrentActivity(),
                                         static_cast<std::int64_t>(std::trunc(delayTime)), id});
  } catch (const std::exception& error) {
    LogCallError(error);
  }
}

void ADUtil::CancelNotification(std::int32_t id) {
  Log::Info("Call: CancelNotification");
  try {
    device::JavaClass util(device::kNotificationClass);
    util.CallStatic("cancelSendMsgHandlerService", {id});
  } catch (const std::exception& error) {
    LogCallError(error);
  }
}

void ADUtil::ScheduleLocalNotification(std::int32_t notiID, double second) {
  // The argument order is reversed here: id first, delay second.
  SendNotification(second, notiID);
}

void ADUtil::CancelLocalNotification(std::int32_t id) { CancelNotification(id); }

void ADUtil::Shake() {
  Log::Info("AdForAndroid, Shake");
  PerformHapticFeedback(kContextClick);
}

void ADUtil::PerformHapticFeedback(std::int32_t constant) {
  // Made once per phone; a test's fresh phone gets a fresh object.
  struct Plugin {
    const device::Phone* phone = nullptr;
    std::optional<device::JavaObject> object;
  };
  static Plugin _androidPlugin;
  const device::Phone& phone = device::Phone::Current();
  // A remade object takes the activity current at that moment; otherwise the first one stays in
  // use.
  if (!_androidPlugin.object || _androidPlugin.phone != &phone) {
    _androidPlugin.object.reset();
    _androidPlugin.object.emplace(device::kHapticClass, std::vector<device::JavaValue>{
                                                            device::JavaBridge::CurrentActivity()});
    // Recorded after the object is made: if construction throws, the optional stays empty and the
    // next call tries again.
    _androidPlugin.phone = &phone;
  }
  _androidPlugin.object->Call("PerformHapticFeedback", {constant});
}

std::string ADUtil::GetDeviceId() {
  // Once stored, the text is returned as it is, even if the device later reports another
  // identifier.
  if (!engine::PlayerPrefs::HasKey(kDeviceIdKey)) {
    engine::PlayerPrefs::SetString(kDeviceIdKey, engine::Device::Current().deviceUniqueIdentifier);
    engine::PlayerPrefs::Save();
  }
  return engine::PlayerPrefs::GetString(kDeviceIdKey);
}

void ADUtil::InitAdlib(const std::string& /*param*/) {}
void ADUtil::InitATT() {}
void ADUtil::SaveDeviceId(const std::string& /*deviceId*/) {}
void ADUtil::RequestNotify() {}
void ADUtil::SetBadgeNumber(std::int32_t /*count*/) {}
std::string ADUtil::GetIdfv() { return {}; }
std::int32_t ADUtil::GetATTState() { return 0; }
std::int32_t ADUtil::GetUIUserInterfaceStyle() { return 0; }
bool ADUtil::GetPushNotificationState() { return true; }

void ADUtil::SaveExtendedStr(const std::string& deviceId) {
  if (IsApplePlatform()) device::Phone::Current().keychain.Write(deviceId);
}

std::string ADUtil::GetExtendedStr() {
  return IsApplePlatform() ? device::Phone::Current().keychain.Read() : std::string();
}

// For example, "$1,234.50" gives 1234.5 and "n/a" gives 0.
double ADUtil::ParseEcpm(std::string_view text) { return ParseAnyStyle(text).value_or(0.0); }
