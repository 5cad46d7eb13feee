#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/byte_budget.hpp"

namespace web {

class HttpMulti;

// What a finished HTTP request came to, named as the engine's web requests name them.
enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError };

const char* ToString(HttpResult result);

// One HTTP(S) transfer on a HttpMulti: GET, POST or any other method, the body kept in memory.
// The transfer advances only while its multi is performed (HttpMulti::Perform), so everything
// about a request runs on the thread that performs it. Certificates are always verified and
// only http and https URLs are followed, including on redirects.
class HttpRequest {
 public:
  // Larger answers are cut off and end the request as a connection error, so a server cannot
  // make the host hold more than this in memory for one request.
  static constexpr std::size_t kMaxResponseBytes = std::size_t{64} * 1024 * 1024;

  HttpRequest(HttpMulti& multi, std::string url, std::string method);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  void SetHeader(const std::string& key, const std::string& value) { headers_[key] = value; }
  void SetBody(std::vector<std::uint8_t> body) {
    body_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(body));
  }
  // A body shared with its owner (no copy for each attempt); null sends an empty one.
  void SetBody(std::shared_ptr<const std::vector<std::uint8_t>> body) { body_ = std::move(body); }
  // The answer's bytes are taken from `budget` as they arrive (it must outlive the request);
  // past it the request ends as a connection error that says so.
  void SetResponseBudget(ByteBudget& budget) { responseHold_ = BudgetHold(budget); }
  // Whole seconds for the entire transfer; 0 or less waits without limit.
  void SetTimeout(int seconds) noexcept { timeoutSeconds_ = seconds; }

  // Hands the transfer to the multi. Throws std::runtime_error when curl refuses it.
  void Send();

  bool isDone() const noexcept { return result_ != HttpResult::InProgress; }
  HttpResult result() const noexcept { return result_; }
  // The HTTP status of the answer, 0 when none arrived.
  std::int64_t responseCode() const noexcept { return responseCode_; }
  const std::vector<std::uint8_t>& body() const noexcept { return response_; }
  std::string text() const { return {response_.begin(), response_.end()}; }
  // curl's description of a connection error, or the status line of an HTTP error status.
  const std::string& error() const noexcept { return error_; }
  float downloadProgress() const noexcept;
  float uploadProgress() const noexcept;

 private:
  friend class HttpMulti;
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static int OnProgress(void* self, std::int64_t downTotal, std::int64_t downNow,
                        std::int64_t upTotal, std::int64_t upNow);
  void Finish(int curlCode);

  HttpMulti& multi_;
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
  std::string url_;
  std::string method_;
  std::map<std::string, std::string> headers_;
  std::shared_ptr<const std::vector<std::uint8_t>> body_;
  int timeoutSeconds_ = 0;
  bool added_ = false;
  bool tooLarge_ = false;
  bool overBudget_ = false;
  BudgetHold responseHold_;
  HttpResult result_ = HttpResult::InProgress;
  std::int64_t responseCode_ = 0;
  std::vector<std::uint8_t> response_;
  std::string statusLine_;
  std::string error_;
  char errorBuffer_[256] = {};
  std::int64_t downTotal_ = 0, downNow_ = 0, upTotal_ = 0, upNow_ = 0;
};

}  // namespace web
