/*
 * Runs one HTTP transfer on a curl easy handle. Send sets the options and hands the handle to the
 * HttpMulti; while that performs, curl calls back into OnWrite, OnHeader and OnProgress, which
 * fill the response, status line and byte counts. When the transfer ends, HttpMulti takes the
 * handle out and calls Finish, which turns curl's code and the HTTP status into a result and an
 * error text. Curl holds a raw pointer to the request, so it must stay at one address during the
 * transfer.
 */
#include "platform/web/http_request.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/web/http_multi.hpp"
#include "platform/web/transfer_policy.hpp"

namespace web {

const char* ToString(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress:
      return "InProgress";
    case HttpResult::Success:
      return "Success";
    case HttpResult::ConnectionError:
      return "ConnectionError";
    case HttpResult::ProtocolError:
      return "ProtocolError";
  }
  return "Unknown";
}

HttpRequest::HttpRequest(HttpMulti& multi, std::string url, std::string method)
    : multi_(multi), url_(std::move(url)), method_(std::move(method)) {
  easy_ = curl_easy_init();
  if (easy_ == nullptr) throw std::runtime_error("curl_easy_init failed");
}

HttpRequest::~HttpRequest() {
  // The handle has to leave the multi before it is cleaned up, and the header list is freed last
  // because the handle refers to it. A multi destroyed first clears added_, so it is not touched
  // here.
  if (added_) multi_.Remove(*this);
  curl_easy_cleanup(easy_);
  curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

void HttpRequest::Send() {
  CURL* easy = easy_;
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  ApplyTransferPolicy(easy);
  // Curl writes into this buffer during the transfer, so it belongs to the request rather than to
  // Send.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  // Curl calls the progress function only when NOPROGRESS is 0.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpRequest::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  // Curl takes milliseconds, and 0 means no limit: 30 becomes 30000, while zero or a negative
  // value turns the timeout off.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   timeoutSeconds_ > 0 ? static_cast<long>(timeoutSeconds_) * 1000L : 0L);
  if (method_ == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (method_ == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // A null body would make curl read the body from standard input.
    static const char kEmpty[] = "";
    const bool empty = body_ == nullptr || body_->empty();
    // Curl keeps this pointer without copying the data, so the body must stay alive and unchanged
    // until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                     empty ? kEmpty : reinterpret_cast<const char*>(body_->data()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(empty ? 0 : body_->size()));
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }
  curl_slist* list = nullptr;
  for (const auto& [key, value] : headers_) {
    const std::string line = key + ": " + value;
    // A failed append returns null and leaves the old list intact, so the result goes into a
    // separate variable and the old list can still be freed.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown == nullptr) {
      curl_slist_free_all(list);
      throw std::runtime_error("out of memory for request headers");
    }
    list = grown;
  }
  if (list != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  // Curl does not copy the list either; the request keeps it for the destructor to free.
  headerList_ = list;
  multi_.Add(*this);
  // Set only after Add returns: if that throws, the destructor must not remove a handle that was
  // never added.
  added_ = true;
}

std::size_t HttpRequest::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
  auto& request = *static_cast<HttpRequest*>(self);
  const std::size_t bytes = size * count;
  if (request.response_.size() + bytes > kMaxResponseBytes) {
    request.tooLarge_ = true;
    return 0;  // curl ends the transfer with a write error
  }
  // The hold grows to the new total before the bytes are stored, so a refusal leaves the response
  // as it was and ends the transfer.
  if (!request.responseHold_.Resize(request.response_.size() + bytes)) {
    request.overBudget_ = true;
    return 0;
  }
  request.response_.insert(request.response_.end(), data, data + bytes);
  return bytes;
}

std::size_t HttpRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& request = *static_cast<HttpRequest*>(self);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  // A transfer can bring several status lines, after a redirect for example; each replaces the one
  // before, so the last stays. At most 200 characters are kept.
  if (line.starts_with("HTTP/")) {
    std::string status(line.substr(0, std::min<std::size_t>(line.size(), 200)));
    while (!status.empty() && (status.back() == '\r' || status.back() == '\n')) status.pop_back();
    request.statusLine_ = std::move(status);
  }
  return bytes;
}

int HttpRequest::OnProgress(void* self, std::int64_t downTotal, std::int64_t downNow,
                            std::int64_t upTotal, std::int64_t upNow) {
  auto& request = *static_cast<HttpRequest*>(self);
  request.downTotal_ = downTotal;
  request.downNow_ = downNow;
  request.upTotal_ = upTotal;
  request.upNow_ = upNow;
  // Any other value would make curl abort the transfer.
  return 0;
}

void HttpRequest::Finish(int curlCode) {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  responseCode_ = status;
  // Both refusals in OnWrite reach this point as the same curl write error, so the flags are
  // checked before curl's own text. overBudget_ implies a budget, since Resize cannot fail without
  // one.
  if (curlCode != CURLE_OK) {
    result_ = HttpResult::ConnectionError;
    if (tooLarge_) {
      error_ = "response larger than " + std::to_string(kMaxResponseBytes) + " bytes";
    } else if (overBudget_) {
      error_ = "the answer would take " + responseHold_.budget()->PastCap();
    } else {
      error_ = errorBuffer_[0] != '\0' ? errorBuffer_
                                       : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    }
  } else if (status >= 400) {
    // For curl the transfer succeeded, so a status such as 404 has to be turned into a failure
    // here.
    result_ = HttpResult::ProtocolError;
    error_ = statusLine_.empty() ? "HTTP " + std::to_string(status) : statusLine_;
  } else {
    result_ = HttpResult::Success;
  }
}

float HttpRequest::downloadProgress() const noexcept {
  if (isDone()) return 1.0F;
  // The total stays 0 while the length is unknown, so this also guards the division.
  if (downTotal_ <= 0) return 0.0F;
  return static_cast<float>(static_cast<double>(downNow_) / static_cast<double>(downTotal_));
}

float HttpRequest::uploadProgress() const noexcept {
  if (isDone()) return 1.0F;
  if (upTotal_ <= 0) return 0.0F;
  return static_cast<float>(static_cast<double>(upNow_) / static_cast<double>(upTotal_));
}

}  // namespace web
