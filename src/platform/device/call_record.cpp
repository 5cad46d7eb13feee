/*
 * Keeps a bounded list of calls under one mutex and gives readers copies, which do not change when
 * later calls arrive.
 */
#include "platform/device/call_record.hpp"

#include <utility>

namespace device {

// Arguments are joined without quotes, so one that contains ", " reads like two.
std::string Call::Text() const {
  std::string text = target + "." + method + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += arguments[i];
  }
  return text + ")";
}

void CallRecord::Add(Call call) {
  const std::lock_guard lock(mutex_);
  // Dropping first keeps the size within kLimit: the 10001st call pushes out the first.
  if (calls_.size() == kLimit) calls_.pop_front();
  calls_.push_back(std::move(call));
}

std::vector<Call> CallRecord::calls() const {
  const std::lock_guard lock(mutex_);
  return {calls_.begin(), calls_.end()};
}

std::vector<std::string> CallRecord::Texts(std::string_view target) const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const Call& call : calls_) {
    if (target.empty() || call.target == target) texts.push_back(call.Text());
  }
  return texts;
}

void CallRecord::Clear() {
  const std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace device
