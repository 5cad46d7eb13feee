#include "platform/web/transfer_activity.hpp"

#include <curl/curl.h>
#include <sys/select.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace web {
namespace {

struct Entry {
  CURLM* multi;
  TransferActivity::Busy busy;
};

// Never destroyed: a client that lives in a static (the shared one) may make its registration
// after this list was first used, and then leaves it during exit after the list would be gone.
std::vector<Entry>& Entries() {
  static auto* const entries = new std::vector<Entry>;
  return *entries;
}

// When curl reports no socket to wait on (a name lookup without one), how long to sleep
// before asking again.
constexpr long kIdlePollMs = 5;

}  // namespace

TransferActivity::Registration::Registration(void* multi, Busy busy) : multi_(multi) {
  Entries().push_back({static_cast<CURLM*>(multi), std::move(busy)});
}

TransferActivity::Registration::~Registration() {
  auto& entries = Entries();
  std::erase_if(entries, [this](const Entry& entry) { return entry.multi == multi_; });
}

bool TransferActivity::WaitUntil(std::chrono::steady_clock::time_point until) {
  using std::chrono::milliseconds;
  bool waited = false;
  for (;;) {
    // Asked after every frame: nothing is gathered while nothing is under way.
    const auto& entries = Entries();
    if (std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return e.busy(); })) {
      return waited;
    }
    std::vector<CURLM*> busy;
    for (const auto& entry : entries) {
      if (entry.busy()) busy.push_back(entry.multi);
    }
    waited = true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    long waitMs =
        std::max<long>(1, static_cast<long>(std::chrono::ceil<milliseconds>(until - now).count()));

    fd_set readable;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int maxFd = -1;
    bool timerDue = false;
    for (CURLM* multi : busy) {
      int multiMax = -1;
      curl_multi_fdset(multi, &readable, &writable, &failed, &multiMax);
      maxFd = std::max(maxFd, multiMax);
      long timeoutMs = -1;
      curl_multi_timeout(multi, &timeoutMs);
      if (timeoutMs >= 0 && timeoutMs < waitMs) {
        waitMs = timeoutMs;
        timerDue = true;
      }
    }
    if (maxFd < 0) {
      waitMs = std::min(waitMs, kIdlePollMs);
      std::this_thread::sleep_for(milliseconds(waitMs));
    } else {
      timeval timeout{waitMs / 1000, static_cast<suseconds_t>((waitMs % 1000) * 1000)};
      if (select(maxFd + 1, &readable, &writable, &failed, &timeout) > 0) return true;
    }
    // Let curl run the timers that fell due; what they finish is read in the owners' Perform.
    if (timerDue || maxFd < 0) {
      for (CURLM* multi : busy) {
        int running = 0;
        curl_multi_perform(multi, &running);
      }
    }
  }
}

}  // namespace web
