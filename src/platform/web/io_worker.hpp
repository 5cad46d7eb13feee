#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <thread>

namespace web {

// The one worker thread on which socket completions and timers run. Everything posted to its
// context runs there, one handler at a time, so state touched only from handlers needs no lock.
// The process-wide instance starts at first use and stops (joining its thread) at exit; anything
// that owns sockets or timers on it must be made after it so that it is destroyed first.
class IoWorker {
 public:
  IoWorker();
  ~IoWorker();
  IoWorker(const IoWorker&) = delete;
  IoWorker& operator=(const IoWorker&) = delete;

  static IoWorker& Shared();

  asio::io_context& context() noexcept { return context_; }
  // True when called from this worker's thread.
  bool InWorker() const noexcept { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace web
