#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/web/byte_budget.hpp"
#include "platform/web/http_request.hpp"

namespace zemra::net {

using OnRequestCompleteDelegate = std::function<void(std::int64_t code, const std::string& data)>;
using OnNetworkErrorDelegate = std::function<void(std::int64_t code, const std::string& error)>;
using OnFileDownload = std::function<void(std::int64_t code, std::span<const std::uint8_t> data)>;

// One HTTP request with a time-out per attempt, up to `maxRetryTime` immediate retries after
// the first attempt, and completion callbacks. Connection errors (time-outs and rejected
// certificates included) and HTTP error statuses are retried; anything else is success. Main
// thread only: the transfer runs inside the HTTP client and is observed by polling (Update).
class WebRequestTask {
 public:
  WebRequestTask(std::string url, std::string method);
  ~WebRequestTask();
  WebRequestTask(const WebRequestTask&) = delete;
  WebRequestTask& operator=(const WebRequestTask&) = delete;

  static std::shared_ptr<WebRequestTask> Get(const std::string& url);
  static std::shared_ptr<WebRequestTask> Post(const std::string& url);

  // What every task together may hold in request bodies and answers not yet taken: scripts
  // make tasks without bound, and the Lua memory limit does not see these bytes.
  static constexpr std::size_t kMaxHeldBytes = std::size_t{256} * 1024 * 1024;
  static web::ByteBudget& HeldBytes();

  // uploadData = the first len bytes of stream. Throws std::out_of_range when it holds fewer,
  // std::length_error when the body would take what tasks hold past HeldBytes().
  void SetPostData(std::span<const std::uint8_t> stream, std::int64_t len);
  // The same for a whole body; none clears it.
  void SetUploadData(std::optional<std::vector<std::uint8_t>> data);
  const std::vector<std::uint8_t>* uploadData() const noexcept { return uploadData_.get(); }
  // Throws std::invalid_argument for a key already set; the first value stays.
  void SetHeader(const std::string& key, const std::string& value);
  // Starts an attempt. Throws std::runtime_error when the HTTP client refuses it.
  void Start();
  // Performs the HTTP client, then decides a finished attempt (see Poll).
  void Update();
  // Decides a finished attempt without performing the HTTP client (its owner performs it).
  void Poll();
  float GetProgress() const;
  void Dispose();
  bool IsValidate() const noexcept { return isValidate; }
  bool IsDone() const noexcept { return isDone_; }

  const std::string& method() const noexcept { return method_; }
  std::int32_t currentRetryTime() const noexcept { return currentRetryTime_; }
  const std::map<std::string, std::string>& headers() const noexcept { return headers_; }

  static std::int32_t MaxId;

  std::int32_t id;
  std::shared_ptr<web::HttpRequest> request;
  std::int32_t maxRetryTime = 1;
  std::int32_t timeout = 10;
  OnRequestCompleteDelegate onComplete;
  OnNetworkErrorDelegate onNetworkError;
  OnFileDownload onDownload;
  std::string url;

 private:
  void Decide();
  void DropRequest();

  std::string method_;
  std::shared_ptr<const std::vector<std::uint8_t>> uploadData_;
  web::BudgetHold uploadHold_{HeldBytes()};
  std::int32_t currentRetryTime_ = 0;
  std::map<std::string, std::string> headers_;
  bool isValidate = true;
  bool isDone_ = false;
};

}  // namespace zemra::net
