#pragma once

#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/device/java_bridge.hpp"
#include "platform/device/stand_in.hpp"

namespace device {

// The application's native plug-ins, by their Java class names.
inline constexpr const char* kMediationClass = "com.quarn.game.ad.Mediation";
inline constexpr const char* kNotificationClass =
    "com.quarn.game.message.notify.QornNotificationUtil";
inline constexpr const char* kHapticClass = "com.pilewise.haptics.HapticFeedback";

// A native plug-in's Java class as a stand-in: every static call, instance call and `new` is
// recorded under the class name (a constructor as "<init>"), with the arguments' texts, and
// answers what it was told to answer for that method (none otherwise). `instanceMethod`, when
// given, is the static method that hands out the plug-in's one object.
class JavaPlugin : public StandIn, public JavaClassPeer {
 public:
  JavaPlugin(std::string className, CallRecord& record, std::string instanceMethod = {});

  void Answer(std::string method, JavaValue value);

  JavaValue CallStatic(std::string_view method, std::span<const JavaValue> args) override;
  JavaValue Call(const JavaRef& object, std::string_view method,
                 std::span<const JavaValue> args) override;
  int New(std::span<const JavaValue> args) override;

 private:
  JavaValue Answered(std::string_view method) const;

  std::string instanceMethod_;
  mutable std::mutex mutex_;
  std::map<std::string, JavaValue, std::less<>> answers_;
  int objects_ = 0;
};

}  // namespace device
