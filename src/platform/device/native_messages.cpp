/*
 * Delivers a message to the receiver components on the scene object of a given name. Each send is
 * recorded before the object is looked up, so one that finds no target still shows in the record.
 */
#include "platform/device/native_messages.hpp"

#include <fmt/format.h>

#include <exception>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"

namespace device {

NativeMessages::NativeMessages(CallRecord& record) : StandIn("NativeMessages", record) {}

void NativeMessages::Send(std::string_view objectName, std::string_view method,
                          const std::string& text) const {
  Enter(method, {std::string(objectName), text});
  engine::Engine* engine = engine::Engine::Current();
  engine::GameObject* target = engine != nullptr ? engine->Find(objectName) : nullptr;
  if (target == nullptr) {
    engine::Log::Warning(fmt::format("native message {}: no object named {}", method, objectName));
    return;
  }
  bool received = false;
  for (NativeMessageReceiver* receiver : target->GetComponents<NativeMessageReceiver>()) {
    try {
      // The call stands left of ||, so later receivers are still called after one has accepted.
      received = receiver->OnNativeMessage(method, text) || received;
    } catch (const std::exception& error) {
      engine::Log::Exception(error.what());
      // A receiver that threw counts as having taken the message, so no warning follows.
      received = true;
    }
  }
  if (!received) {
    engine::Log::Warning(
        fmt::format("native message {}: object {} has no receiver for it", method, objectName));
  }
}

}  // namespace device
