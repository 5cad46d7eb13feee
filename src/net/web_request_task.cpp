/*
 * Runs one HTTP request as a series of attempts observed by polling. Start builds a new
 * web::HttpRequest from the task's settings, Poll waits until it is done, and Decide either starts
 * the next attempt or ends the task and runs its callbacks. Request bodies and answers are charged
 * to one budget shared by the tasks.
 */
#include "net/web_request_task.hpp"

#include <stdexcept>
#include <utility>

#include "platform/engine/log.hpp"
#include "platform/web/http_multi.hpp"

namespace zemra::net {

std::int32_t WebRequestTask::MaxId = 0;

WebRequestTask::WebRequestTask(std::string urlValue, std::string method)
    : id(MaxId++), url(std::move(urlValue)), method_(std::move(method)) {}

WebRequestTask::~WebRequestTask() = default;

std::shared_ptr<WebRequestTask> WebRequestTask::Get(const std::string& url) {
  return std::make_shared<WebRequestTask>(url, "GET");
}

std::shared_ptr<WebRequestTask> WebRequestTask::Post(const std::string& url) {
  return std::make_shared<WebRequestTask>(url, "POST");
}

web::ByteBudget& WebRequestTask::HeldBytes() {
  // Never destroyed: tasks held by statics may go after it at exit.
  static auto* const budget = new web::ByteBudget(kMaxHeldBytes, "what scripts' requests hold");
  return *budget;
}

void WebRequestTask::SetPostData(std::span<const std::uint8_t> stream, std::int64_t len) {
  // For a stream of 3 bytes, len 3 passes and len 4 throws; len 0 gives an empty body, which still
  // counts as set.
  if (len < 0 || static_cast<std::uint64_t>(len) > stream.size()) {
    throw std::out_of_range("SetPostData: len " + std::to_string(len) + " but the stream holds " +
                            std::to_string(stream.size()) + " bytes");
  }
  SetUploadData(
      std::vector<std::uint8_t>(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(len)));
}

void WebRequestTask::SetUploadData(std::optional<std::vector<std::uint8_t>> data) {
  const std::size_t size = data ? data->size() : 0;
  // The budget is asked before the body is stored, so a refusal leaves uploadData_ as it was.
  if (!uploadHold_.Resize(size)) {
    throw std::length_error("a body of " + std::to_string(size) + " bytes would take " +
                            HeldBytes().PastCap());
  }
  if (data) {
    // A new body replaces the pointer and never changes the old bytes, so an attempt and its
    // retries can share one buffer.
    uploadData_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(*data));
  } else {
    uploadData_.reset();
  }
}

void WebRequestTask::SetHeader(const std::string& key, const std::string& value) {
  if (!headers_.emplace(key, value).second) {
    throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  }
}

void WebRequestTask::Start() {
  auto attempt = std::make_shared<web::HttpRequest>(web::HttpMulti::Shared(), url, method_);
  attempt->SetTimeout(timeout);
  if (method_ == "POST") attempt->SetBody(uploadData_);
  attempt->SetResponseBudget(HeldBytes());
  for (const auto& [key, value] : headers_) attempt->SetHeader(key, value);
  attempt->Send();
  // Stored only once Send has returned: if it throws, the member keeps its former value.
  request = std::move(attempt);
}

void WebRequestTask::Update() {
  web::HttpMulti::Shared().Perform();
  Poll();
}

void WebRequestTask::Poll() {
  // request is null before Start and after the task ends or is disposed; isDone_ keeps the
  // callbacks from running a second time.
  if (request && !isDone_ && request->isDone()) Decide();
}

void WebRequestTask::Decide() {
  const web::HttpResult result = request->result();
  if (result == web::HttpResult::ConnectionError || result == web::HttpResult::ProtocolError) {
    engine::Log::Info(web::ToString(result));
    // With maxRetryTime 1, the first failure compares 0 >= 1 and retries, and the second compares
    // 1 >= 1 and gives up, leaving the counter at 2. It therefore counts failed attempts, not
    // retries.
    const bool exhausted = currentRetryTime_ >= maxRetryTime;
    ++currentRetryTime_;
    if (!exhausted) {
      request.reset();
      Start();
      return;
    }
    isDone_ = true;
    // Both are copied out first, because a callback that disposes the task resets request.
    const std::int64_t code = request->responseCode();
    const std::string error = request->error();
    // Called from a copy: the callback may clear or replace itself, or dispose the task.
    if (const auto callback = onNetworkError) callback(code, error);
    DropRequest();
    return;
  }
  isDone_ = true;
  // Keeps the answer alive through both callbacks even if onComplete disposes the task. Dispose
  // also clears onDownload, which is read only afterwards and is then skipped.
  const std::shared_ptr<web::HttpRequest> finished = request;
  if (const auto callback = onComplete) callback(finished->responseCode(), finished->text());
  if (const auto callback = onDownload) callback(finished->responseCode(), finished->body());
  DropRequest();
}

float WebRequestTask::GetProgress() const {
  if (!request) return 0.0F;
  return method_ == "GET" ? request->downloadProgress() : request->uploadProgress();
}

// Leaves isDone_ and the upload body alone: a task disposed midway reads as not done, and its body
// stays charged until it is replaced, cleared or destroyed with the task.
void WebRequestTask::Dispose() {
  DropRequest();
  isValidate = false;
  onComplete = nullptr;
  onNetworkError = nullptr;
  onDownload = nullptr;
}

void WebRequestTask::DropRequest() { request.reset(); }

}  // namespace zemra::net
