#include "platform/device/stand_in.hpp"

#include <fmt/format.h>

#include <utility>

namespace device {

StandIn::StandIn(std::string name, CallRecord& record) : name_(std::move(name)), record_(record) {}

void StandIn::FailOn(std::string method, std::string message) {
  const std::lock_guard lock(mutex_);
  failures_[std::move(method)] = std::move(message);
}

std::string StandIn::Arg(bool value) { return value ? "true" : "false"; }
std::string StandIn::Arg(double value) { return fmt::format("{}", value); }
std::string StandIn::Arg(std::string_view text) { return std::string(text); }

void StandIn::Enter(std::string_view method, std::vector<std::string> arguments) const {
  // Recording precedes the lookup, so a call that fails still appears in the record.
  record_.Add(Call{name_, std::string(method), std::move(arguments)});
  const std::lock_guard lock(mutex_);
  auto failure = failures_.find(method);
  // A method's own entry wins over the catch-all one. Entries are not used up, so later calls fail
  // too.
  if (failure == failures_.end()) failure = failures_.find("");
  if (failure != failures_.end()) throw StandInFailure(failure->second);
}

}  // namespace device
