#pragma once

#include <asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>

namespace web {

// A one-shot or repeating timer whose callback runs on the worker thread of the context it was
// made on. Start, Stop and Dispose must be called on that thread as well (post to it from
// elsewhere); a stopped or disposed timer never calls back, even for a tick already queued.
class Timer {
 public:
  Timer(asio::io_context& context, std::chrono::milliseconds interval, bool repeating,
        std::function<void()> callback);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // (Re)starts the wait: the first tick comes one interval from now.
  void Start();
  void Stop();
  void Dispose();
  bool running() const noexcept { return running_; }
  std::chrono::milliseconds interval() const noexcept { return interval_; }

 private:
  void Arm();

  asio::steady_timer timer_;
  std::chrono::milliseconds interval_;
  bool repeating_;
  std::function<void()> callback_;
  bool running_ = false;
  // Bumped by every Start and Stop, so a completion queued before it is recognised as stale.
  std::uint64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace web
