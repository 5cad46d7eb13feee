#pragma once

#include <string>
#include <string_view>

#include "platform/device/stand_in.hpp"

namespace device {

// A component that takes messages the native side sends to its scene object by name.
class NativeMessageReceiver {
 public:
  virtual ~NativeMessageReceiver() = default;
  // False when the component has no method of that name.
  virtual bool OnNativeMessage(std::string_view method, const std::string& text) = 0;
};

// The engine's delivery of messages from native code: a method name and one text, addressed by
// name to a scene object, handed to every receiver component on it. Deliveries are recorded
// as calls "NativeMessages.<method>(<object>, <text>)" so that tests see what the native side
// sent.
class NativeMessages : public StandIn {
 public:
  explicit NativeMessages(CallRecord& record);

  // Main thread, with a live engine. A missing object or receiver is logged as a warning; a
  // failure inside a receiver is logged as an exception and ends only that delivery.
  void Send(std::string_view objectName, std::string_view method, const std::string& text) const;
};

}  // namespace device
