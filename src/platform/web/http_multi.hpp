#pragma once

#include <map>
#include <optional>

#include "platform/web/transfer_activity.hpp"

namespace web {

class HttpRequest;

// A curl multi handle: the non-blocking engine behind every HttpRequest made on it. Perform
// moves every transfer on as far as it can without waiting and records the ones that finished.
// Not thread-safe: make, perform and drop its requests on one thread (the main thread for the
// process-wide instance).
class HttpMulti {
 public:
  HttpMulti();
  ~HttpMulti();
  HttpMulti(const HttpMulti&) = delete;
  HttpMulti& operator=(const HttpMulti&) = delete;

  static HttpMulti& Shared();

  void Perform();
  int running() const noexcept { return running_; }
  // Blocks up to timeoutMs for socket activity of any transfer (tools and benchmarks only).
  void Wait(int timeoutMs);

 private:
  friend class HttpRequest;
  void EnsureStarted();
  void Add(HttpRequest& request);
  void Remove(HttpRequest& request);

  void* multi_ = nullptr;
  std::map<void*, HttpRequest*> requests_;
  int running_ = 0;
  std::optional<TransferActivity::Registration> activity_;
};

}  // namespace web
