#include "platform/web/http_multi.hpp"

#include <curl/curl.h>

#include <stdexcept>

#include "platform/web/http_request.hpp"

namespace web {

namespace {
// curl wants its global set-up done once, before any handle, on one thread.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};
}  // namespace

HttpMulti::HttpMulti() = default;

// Made with the first request: most owners of a client send nothing in most runs, and a curl
// multi handle costs a start a socket pair and its set-up.
void HttpMulti::EnsureStarted() {
  if (multi_ != nullptr) return;
  static CurlGlobal global;
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("curl_multi_init failed");
  activity_.emplace(multi_, [this] { return !requests_.empty(); });
}

HttpMulti::~HttpMulti() {
  if (multi_ == nullptr) return;
  activity_.reset();
  for (auto& [easy, request] : requests_) {
    curl_multi_remove_handle(multi_, easy);
    request->added_ = false;
  }
  curl_multi_cleanup(multi_);
}

HttpMulti& HttpMulti::Shared() {
  static HttpMulti multi;
  return multi;
}

void HttpMulti::Add(HttpRequest& request) {
  EnsureStarted();
  if (curl_multi_add_handle(multi_, request.easy_) != CURLM_OK) {
    throw std::runtime_error("curl_multi_add_handle failed");
  }
  requests_[request.easy_] = &request;
}

void HttpMulti::Remove(HttpRequest& request) {
  curl_multi_remove_handle(multi_, request.easy_);
  requests_.erase(request.easy_);
}

void HttpMulti::Perform() {
  if (requests_.empty()) return;
  curl_multi_perform(multi_, &running_);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = requests_.find(message->easy_handle);
    if (found == requests_.end()) continue;
    HttpRequest* request = found->second;
    // Copied out before Remove, because curl's message does not survive removal of its handle.
    const CURLcode code = message->data.result;
    Remove(*request);
    request->added_ = false;
    request->Finish(static_cast<int>(code));
  }
}

void HttpMulti::Wait(int timeoutMs) {
  if (requests_.empty()) return;
  curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr);
}

}  // namespace web
