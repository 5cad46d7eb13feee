/*
 * Spreads a batch of level runs over worker threads and hands the results to the caller in index
 * order. Workers take the next index in Work and park finished runs in done_, from which Deliver
 * passes them to the sink on the calling thread. One mutex guards the shared counters, the map and
 * the stop flag, and Fail ends both sides.
 */
#include "levelgen/level_batch.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace levelgen {
namespace {

// Runs a worker may finish ahead of the next one the sink waits for, per job.
constexpr std::size_t kAheadPerJob = 8;

class Batch {
 public:
  Batch(std::size_t count, unsigned jobs, const std::function<LevelRequest(std::size_t)>& request)
      : count_(count), window_(kAheadPerJob * jobs), request_(request) {}

  void Work() {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        // With 4 jobs the window is 32, so after 10 deliveries indices up to 41 may be taken. This
        // bounds done_ when one slow run holds up the sink.
        room_.wait(lock, [&] { return stop_ || next_ < delivered_ + window_; });
        if (stop_ || next_ >= count_) return;
        index = next_++;
      }
      try {
        LevelRun run = RunLevel(request_(index));
        const std::lock_guard lock(mutex_);
        done_.emplace(index, std::move(run));
      } catch (...) {
        Fail(std::current_exception());
      }
      ready_.notify_all();
    }
  }

  void Deliver(const std::function<void(std::size_t, LevelRun&&)>& sink) {
    for (std::size_t index = 0; index < count_; ++index) {
      LevelRun run;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stop_ || done_.contains(index); });
        // A stop wins over a run that is ready, so a failure at index 5 can keep index 3 from the
        // sink.
        if (stop_) return;
        auto found = done_.find(index);
        run = std::move(found->second);
        done_.erase(found);
        // Counted before the sink runs, so workers can go on while it is busy.
        delivered_ = index + 1;
      }
      room_.notify_all();
      try {
        sink(index, std::move(run));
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
  const std::function<LevelRequest(std::size_t)>& request_;
  std::mutex mutex_;
  std::condition_variable room_;   // a worker may take the next index
  std::condition_variable ready_;  // a run is done
  std::size_t next_ = 0;
  std::size_t delivered_ = 0;
  std::map<std::size_t, LevelRun> done_;
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace

void RunLevels(std::size_t count, unsigned jobs,
               const std::function<LevelRequest(std::size_t)>& request,
               const std::function<void(std::size_t, LevelRun&&)>& sink) {
  jobs = std::max(1U, jobs);
  Batch batch(count, jobs, request);
  std::vector<std::jthread> workers;
  workers.reserve(jobs);
  try {
    for (unsigned n = 0; n < jobs; ++n) workers.emplace_back([&batch] { batch.Work(); });
  } catch (...) {
    batch.Fail(std::current_exception());
  }
  batch.Deliver(sink);
  // Wakes any worker still waiting for room, without recording an error. Clearing the vector then
  // joins the threads, after which error_ can be read without the lock.
  batch.Fail(nullptr);
  workers.clear();
  if (batch.error()) std::rethrow_exception(batch.error());
}

}  // namespace levelgen
