#pragma once

#include <concepts>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/call_record.hpp"

namespace device {

// What a stand-in throws when it was told to fail: the message it was given.
class StandInFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The common part of every stand-in of the phone's bridges: each call is written to the shared
// record first, and then fails when the stand-in was told to fail on it.
class StandIn {
 public:
  StandIn(std::string name, CallRecord& record);
  virtual ~StandIn() = default;
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  const std::string& name() const noexcept { return name_; }
  // Every later call of `method` (of any method when empty) throws StandInFailure(message)
  // after it has been recorded.
  void FailOn(std::string method, std::string message);

  // Argument texts for the record.
  static std::string Arg(bool value);
  template <std::integral I>
  requires(!std::same_as<I, bool>) static std::string Arg(I value) { return std::to_string(value); }
  static std::string Arg(double value);
  static std::string Arg(const char* text) { return text; }
  static std::string Arg(std::string_view text);

 protected:
  // Records the call, then throws when told to fail on it.
  void Enter(std::string_view method, std::vector<std::string> arguments = {}) const;
  CallRecord& record() const noexcept { return record_; }

 private:
  std::string name_;
  CallRecord& record_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> failures_;
};

}  // namespace device
