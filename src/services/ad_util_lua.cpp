#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/class_binding.hpp"
#include "services/ad_util.hpp"
#include "services/services_lua.hpp"

namespace {

// A script value as the Java argument it stands for: integers that fit an int as int, others as
// long, other numbers as double.
device::JavaValue ToJava(const lua::Value& value) {
  switch (value.type()) {
    case lua::Value::Type::Nil:
      // Nil is passed on as the empty alternative, so it keeps its place in the argument list.
      return std::monostate{};
    case lua::Value::Type::Boolean:
      return value.AsBoolean();
    case lua::Value::Type::Integer: {
      const std::int64_t integer = value.AsInteger();
      // 2147483647 still goes as a 32-bit value and 2147483648 as a 64-bit one, so the Java type
      // depends on the size of the number passed.
      if (std::in_range<std::int32_t>(integer)) return static_cast<std::int32_t>(integer);
      return integer;
    }
    case lua::Value::Type::Number:
      // A value of type Number stays a double even when it is whole.
      return value.AsNumber();
    case lua::Value::Type::String:
      return value.AsString();
    default:
      // Raised while the argument list is built, before the ADUtil function is entered, so the
      // catch in there does not see it: the error leaves the bound lambda instead of being logged
      // as a failed call.
      throw std::invalid_argument(
          "a Java argument must be nil, a boolean, a number or a string, not a " +
          std::string(value.TypeName()));
  }
}

std::vector<device::JavaValue> JavaArgs(const lua::Rest& args) {
  std::vector<device::JavaValue> java;
  java.reserve(args.values.size());
  for (const lua::Value& value : args.values) java.push_back(ToJava(value));
  return java;
}

// The generic calls take any number of Java arguments after the method name, as the scripts
// pass them.
template <auto call, class Binding>
void BindGeneric(Binding& binding, const char* name) {
  binding.StaticMethod(name, [](const std::string& method, const lua::Rest& args) {
    return call(method, JavaArgs(args));
  });
}

}  // namespace

void RegisterADUtil(lua::Registry& registry) {
  lua::ClassBinding<ADUtil> binding(registry, "ADUtil");
  // A pointer to these functions does not carry the default for args, so even the call without
  // Java arguments needs an overload of its own.
  BindGeneric<&ADUtil::CallJavaFunc>(binding, "CallJavaFunc");
  BindGeneric<&ADUtil::CallJavaFuncWithReturnValue>(binding, "CallJavaFuncWithReturnValue");
  BindGeneric<&ADUtil::CallJavaFuncWithReturnString>(binding, "CallJavaFuncWithReturnString");
  // The strings are the names scripts use, so renaming a C++ function must leave its string here
  // unchanged.
  binding.StaticMethod("SendNotification", &ADUtil::SendNotification)
      .StaticMethod("CancelNotification", &ADUtil::CancelNotification)
      .StaticMethod("InitAdlib", &ADUtil::InitAdlib)
      .StaticMethod("IsInterstitialReady", &ADUtil::IsInterstitialReady)
      .StaticMethod("ShowInterstitial", &ADUtil::ShowInterstitial)
      .StaticMethod("IsRewardVideoReady", &ADUtil::IsRewardVideoReady)
      .StaticMethod("ShowRewardVideo", &ADUtil::ShowRewardVideo)
      .StaticMethod("IsBannerReady", &ADUtil::IsBannerReady)
      .StaticMethod("ShowBanner", &ADUtil::ShowBanner)
      .StaticMethod("HideBanner", &ADUtil::HideBanner)
      .StaticMethod("InitATT", &ADUtil::InitATT)
      .StaticMethod("GetIdfv", &ADUtil::GetIdfv)
      .StaticMethod("GetDeviceId", &ADUtil::GetDeviceId)
      .StaticMethod("SaveDeviceId", &ADUtil::SaveDeviceId)
      .StaticMethod("SaveExtendedStr", &ADUtil::SaveExtendedStr)
      .StaticMethod("GetExtendedStr", &ADUtil::GetExtendedStr)
      .StaticMethod("GetATTState", &ADUtil::GetATTState)
      .StaticMethod("ShowTestTool", &ADUtil::ShowTestTool)
      .StaticMethod("FetchVideoAdEcpm", &ADUtil::FetchVideoAdEcpm)
      .StaticMethod("FetchInterAdEcpm", &ADUtil::FetchInterAdEcpm)
      .StaticMethod("FetchVideoAdEcpmDouble", &ADUtil::FetchVideoAdEcpmDouble)
      .StaticMethod("FetchInterAdEcpmDouble", &ADUtil::FetchInterAdEcpmDouble)
      .StaticMethod("RequestNotify", &ADUtil::RequestNotify)
      .StaticMethod("Shake", &ADUtil::Shake)
      .StaticMethod("GetAndroidId", &ADUtil::GetAndroidId)
      .StaticMethod("GetAdvertisingId", &ADUtil::GetAdvertisingId)
      .StaticMethod("OpenAppStore", &ADUtil::OpenAppStore)
      .StaticMethod("GetPushNotificationState", &ADUtil::GetPushNotificationState)
      .StaticMethod("GetUIUserInterfaceStyle", &ADUtil::GetUIUserInterfaceStyle)
      .StaticMethod("CancelLocalNotification", &ADUtil::CancelLocalNotification)
      .StaticMethod("ScheduleLocalNotification", &ADUtil::ScheduleLocalNotification)
      .StaticMethod("SetBadgeNumber", &ADUtil::SetBadgeNumber);
}
