#include "platform/web/timer.hpp"

#include <exception>
#include <utility>

namespace web {

Timer::Timer(asio::io_context& context, std::chrono::milliseconds interval, bool repeating,
             std::function<void()> callback)
    : timer_(context), interval_(interval), repeating_(repeating), callback_(std::move(callback)) {}

Timer::~Timer() {
  // Cancelling throws only when the timer's service has already gone; nothing is left to stop.
  try {
    Dispose();
  } catch (const std::exception&) {
  }
}

void Timer::Start() {
  ++generation_;
  running_ = true;
  timer_.expires_after(interval_);
  Arm();
}

void Timer::Stop() {
  ++generation_;
  running_ = false;
  timer_.cancel();
}

void Timer::Dispose() {
  Stop();
  callback_ = nullptr;
  *alive_ = false;
}

void Timer::Arm() {
  timer_.async_wait([this, alive = alive_, generation = generation_](const asio::error_code& ec) {
    if (!*alive || ec || generation != generation_ || !running_) return;
    if (repeating_) {
      timer_.expires_at(timer_.expiry() + interval_);
      Arm();
    } else {
      running_ = false;
    }
    // The callback may stop, restart or dispose this timer, so it runs from a copy and nothing
    // here touches the timer after it.
    if (const auto callback = callback_) callback();
  });
}

}  // namespace web
