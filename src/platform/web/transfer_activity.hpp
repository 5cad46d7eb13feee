#pragma once

#include <chrono>
#include <functional>

namespace web {

// The curl multi handles of the process that have transfers under way. A frame loop on a
// virtual clock waits here between frames, so that engine time does not run ahead of the
// network: a time-out or stall counted in frames would otherwise pass before even a loopback
// server could answer. Main thread only.
class TransferActivity {
 public:
  using Busy = std::function<bool()>;

  // Keeps one multi handle on the list while it lives; `busy` says whether it has transfers.
  class Registration {
   public:
    Registration(void* multi, Busy busy);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    void* multi_;
  };

  TransferActivity() = delete;

  // Returns at once, false, when no handle is busy. Otherwise waits until a busy handle's
  // sockets are ready or `until` has passed, keeping curl's own timers (name lookups,
  // connection time-outs) running meanwhile, and returns true. The transfers themselves move
  // on in their owners' next Perform.
  static bool WaitUntil(std::chrono::steady_clock::time_point until);
};

}  // namespace web
