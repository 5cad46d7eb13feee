#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// One call a stand-in received: the stand-in, the method and the arguments as texts.
struct Call {
  std::string target;
  std::string method;
  std::vector<std::string> arguments;

  // "target.method(a, b)"
  std::string Text() const;
};

// The calls every stand-in of one phone received, in the order they arrived, so that tests can
// read the order across stand-ins. Only the latest kLimit calls are kept: a long run whose scripts
// ask a plug-in something every frame must not grow the record without end. Thread safe, since
// some SDKs answer on threads of their own.
class CallRecord {
 public:
  static constexpr std::size_t kLimit = 10000;

  void Add(Call call);
  std::vector<Call> calls() const;
  // Each call's Text, in order; only those of `target` when it is not empty.
  std::vector<std::string> Texts(std::string_view target = {}) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<Call> calls_;
};

}  // namespace device
