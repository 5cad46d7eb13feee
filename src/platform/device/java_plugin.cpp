/*
 * Records each bridge call with its arguments as text, then replies from the table that Answer
 * fills. Enter runs first, so a method told to fail throws before its answer is looked up or an
 * object number is used up. The mutex here guards the answers and the object counter, and is
 * separate from the one StandIn holds.
 */
#include "platform/device/java_plugin.hpp"

#include <utility>
#include <vector>

namespace device {

namespace {

std::vector<std::string> Texts(std::span<const JavaValue> args) {
  std::vector<std::string> texts;
  texts.reserve(args.size());
  for (const JavaValue& arg : args) texts.push_back(JavaValueText(arg));
  return texts;
}

}  // namespace

JavaPlugin::JavaPlugin(std::string className, CallRecord& record, std::string instanceMethod)
    : StandIn(std::move(className), record), instanceMethod_(std::move(instanceMethod)) {}

void JavaPlugin::Answer(std::string method, JavaValue value) {
  const std::lock_guard lock(mutex_);
  answers_[std::move(method)] = std::move(value);
}

JavaValue JavaPlugin::Answered(std::string_view method) const {
  const std::lock_guard lock(mutex_);
  const auto found = answers_.find(method);
  return found != answers_.end() ? found->second : JavaValue{};
}

JavaValue JavaPlugin::CallStatic(std::string_view method, std::span<const JavaValue> args) {
  Enter(method, Texts(args));
  // This method skips the answer table, so an Answer set under its name has no effect.
  if (!instanceMethod_.empty() && method == instanceMethod_) return JavaRef{name(), 1};
  return Answered(method);
}

JavaValue JavaPlugin::Call(const JavaRef& /*object*/, std::string_view method,
                           std::span<const JavaValue> args) {
  Enter(method, Texts(args));
  return Answered(method);
}

int JavaPlugin::New(std::span<const JavaValue> args) {
  Enter("<init>", Texts(args));
  const std::lock_guard lock(mutex_);
  return ++objects_;
}

}  // namespace device
