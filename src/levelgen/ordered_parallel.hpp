#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace levelgen {

// Computes work(0) .. work(count - 1) on `jobs` worker threads and hands each result to `sink`
// in index order on the calling thread, so that whatever the sink prints or sums is the same for
// any number of jobs. `work` must be safe to call from several threads at once. Results done
// ahead of the next one in order wait for it, a bounded number per job. The first exception of
// `work` or of `sink` stops the run and is rethrown once every worker has stopped.
template <typename Result>
void RunOrdered(std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& sink);

namespace ordered_detail {

// Results a worker may finish ahead of the next one the sink waits for, per job.
inline constexpr std::size_t kAheadPerJob = 8;

template <typename Result>
class Run {
 public:
  Run(std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work)
      : count_(count), window_(kAheadPerJob * jobs), work_(work) {}

  void Work() {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stop_ || next_ < delivered_ + window_; });
        if (stop_ || next_ >= count_) return;
        index = next_++;
      }
      try {
        Result result = work_(index);
        const std::lock_guard lock(mutex_);
        done_.emplace(index, std::move(result));
      } catch (...) {
        Fail(std::current_exception());
      }
      ready_.notify_all();
    }
  }

  void Deliver(const std::function<void(std::size_t, Result&&)>& sink) {
    for (std::size_t index = 0; index < count_; ++index) {
      std::optional<Result> result;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stop_ || done_.contains(index); });
        if (stop_) return;
        auto found = done_.find(index);
        result.emplace(std::move(found->second));
        done_.erase(found);
        delivered_ = index + 1;
      }
      room_.notify_all();
      try {
        sink(index, std::move(*result));
      } catch (...) {
        Fail(std::current_exception());
        return;
      }
    }
  }

  void Fail(std::exception_ptr error) {
    {
      const std::lock_guard lock(mutex_);
      if (!error_) error_ = error;
      stop_ = true;
    }
    room_.notify_all();
    ready_.notify_all();
  }

  std::exception_ptr error() const { return error_; }

 private:
  const std::size_t count_;
  const std::size_t window_;
  const std::function<Result(std::size_t)>& work_;
  std::mutex mutex_;
  std::condition_variable room_;   // a worker may take the next index
  std::condition_variable ready_;  // a result is done
  std::size_t next_ = 0;
  std::size_t delivered_ = 0;
  std::map<std::size_t, Result> done_;
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace ordered_detail

template <typename Result>
void RunOrdered(std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& sink) {
  jobs = std::max(1U, jobs);
  ordered_detail::Run<Result> run(count, jobs, work);
  std::vector<std::jthread> workers;
  workers.reserve(jobs);
  try {
    for (unsigned n = 0; n < jobs; ++n) workers.emplace_back([&run] { run.Work(); });
  } catch (...) {
    run.Fail(std::current_exception());
  }
  run.Deliver(sink);
  run.Fail(nullptr);
  workers.clear();
  if (run.error()) std::rethrow_exception(run.error());
}

}  // namespace levelgen
