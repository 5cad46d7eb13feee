/*
 * Binds the log collector and its skin for scripts. A script's Log call arrives as a variable
 * argument list; TextForm turns each value into text, and LogCollect::Log gets the finished list.
 * The other bindings reach the C++ fields directly.
 */
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_lua.hpp"
#include "analytics/log_collect.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/gui_layout.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/value.hpp"

namespace {

// The text form of one logged value; an absent one cannot have any.
std::string TextForm(const lua::Value& value) {
  switch (value.type()) {
    case lua::Value::Type::Nil:
      throw lua::Error("LogCollect.Log: an absent value has no text");
    case lua::Value::Type::Boolean:
      return value.AsBoolean() ? "true" : "false";
    case lua::Value::Type::Integer:
      return std::to_string(value.AsInteger());
    case lua::Value::Type::Number:
      // The shortest text that reads back as the same number: 0.1 gives "0.1", where
      // std::to_string would give "0.100000".
      return fmt::format("{}", value.AsNumber());
    case lua::Value::Type::String:
      return value.AsString();
    // Any other kind of value shows only its type name, not its contents.
    default:
      return std::string(value.TypeName());
  }
}

}  // namespace

void RegisterLogCollect(lua::Registry& registry) {
  lua::ClassBinding<engine::GUISkin>(registry, "GUISkin")
      .Factory([] { return std::make_shared<engine::GUISkin>(); })
      .Field("name", &engine::GUISkin::name);
  lua::ClassBinding<LogCollect, engine::Behaviour> binding(registry, "LogCollect");
  binding
      .StaticMethod("Log",
                    [](const lua::Rest& objs) {
                      std::vector<std::string> texts;
                      texts.reserve(objs.values.size());
                      // A nil throws here, before LogCollect::Log runs, so one absent argument
                      // loses the whole line.
                      for (const lua::Value& value : objs.values) texts.push_back(TextForm(value));
                      LogCollect::Log(texts);
                    })
      .StaticField("isDebug", &LogCollect::isDebug)
      .StaticField("isDebugShow", &LogCollect::isDebugShow)
      .Field("guiSkin", &LogCollect::guiSkin)
      .Field("scrollPosition", &LogCollect::scrollPosition);
}
