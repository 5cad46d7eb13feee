/*
 * Exposes WebRequestTask and its current HTTP attempt to scripts. Script functions are wrapped in
 * named callables when stored in the task's delegates and unwrapped when read back. Bodies and
 * downloaded bytes cross the border as Lua strings, copied on the way, while the other members go
 * straight to the task and keep its rules and exceptions.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "net/net_lua.hpp"
#include "net/web_request_task.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/web/http_request.hpp"

namespace {

using zemra::net::WebRequestTask;

// Script callbacks are kept as these named callables, so that reading the member back gives the
// script function that was set (through std::function::target).
struct ScriptTextCallback {
  lua::Function function;
  void operator()(std::int64_t code, const std::string& text) const { function.Call(code, text); }
};

// Bytes reach scripts as a Lua string holding them.
struct ScriptBytesCallback {
  lua::Function function;
  void operator()(std::int64_t code, std::span<const std::uint8_t> data) const {
    // The string takes its length from the range, so zero bytes inside the data are kept, and the
    // script's copy does not depend on the span.
    function.Call(code, std::string(data.begin(), data.end()));
  }
};

// Wrapper must be the exact type that was stored: target gives null for an empty delegate and for
// one holding some other callable, and both read as an empty value.
template <class Wrapper, class Delegate>
lua::Value Read(const Delegate& delegate) {
  if (const auto* wrapper = delegate.template target<Wrapper>()) return wrapper->function;
  return {};
}

template <class Wrapper, class Delegate>
void Write(Delegate& delegate, const lua::Function& function) {
  // An empty function must not be wrapped. The delegate would then count as set, and the task,
  // which tests only the delegate, would call it.
  if (function) {
    delegate = Wrapper{function};
  } else {
    delegate = nullptr;
  }
}

// A view without a copy, valid only while text lives. That is enough for SetPostData, which copies
// the bytes it keeps before it returns.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

void RegisterWebRequestTask(lua::Registry& registry) {
  // Has no factory and only getters: scripts reach an attempt through a task's request property
  // and can only look at it.
  lua::ClassBinding<web::HttpRequest>(registry, "Zemra.Net.HttpRequest")
      .Property("isDone", [](const web::HttpRequest& r) { return r.isDone(); })
      .Property("responseCode", [](const web::HttpRequest& r) { return r.responseCode(); })
      .Property("error", [](const web::HttpRequest& r) { return r.error(); })
      .Property("text", [](const web::HttpRequest& r) { return r.text(); });

  lua::ClassBinding<WebRequestTask>(registry, "Zemra.Net.WebRequestTask")
      .Factory([](const std::string& url, const std::string& method) {
        // The method string is taken as it is. Only the exact spelling "POST" makes Start attach a
        // body, and any method other than "GET" reports upload progress.
        return std::make_shared<WebRequestTask>(url, method);
      })
      .StaticMethod("Get", &WebRequestTask::Get)
      .StaticMethod("Post", &WebRequestTask::Post)
      .Method("SetPostData", [](WebRequestTask& task, const std::string& stream,
                                std::int64_t len) { task.SetPostData(AsBytes(stream), len); })
      .Method("Update", &WebRequestTask::Update)
      .Method("Start", &WebRequestTask::Start)
      .Method("GetProgress", &WebRequestTask::GetProgress)
      .Method("SetHeader", &WebRequestTask::SetHeader)
      .Method("Dispose", &WebRequestTask::Dispose)
      .Method("IsValidate", &WebRequestTask::IsValidate)
      .Property("IsDone", &WebRequestTask::IsDone)
      .Field("id", &WebRequestTask::id)
      .Field("maxRetryTime", &WebRequestTask::maxRetryTime)
      .Field("timeout", &WebRequestTask::timeout)
      .Field("url", &WebRequestTask::url)
      .Property(
          "request", [](const WebRequestTask& task) { return task.request; },
          [](WebRequestTask& task, const std::shared_ptr<web::HttpRequest>& request) {
            // Changes which attempt Poll watches; with null there, Poll does nothing until Start
            // sets a new one.
            task.request = request;
          })
      .Property(
          "onComplete",
          [](const WebRequestTask& task) { return Read<ScriptTextCallback>(task.onComplete); },
          [](WebRequestTask& task, const lua::Function& function) {
            // May run from inside the callback itself, since the task calls a copy of the
            // delegate.
            Write<ScriptTextCallback>(task.onComplete, function);
          })
      .Property(
          "onNetworkError",
          [](const WebRequestTask& task) { return Read<ScriptTextCallback>(task.onNetworkError); },
          [](WebRequestTask& task, const lua::Function& function) {
            Write<ScriptTextCallback>(task.onNetworkError, function);
          })
      .Property(
          "onDownload",
          [](const WebRequestTask& task) { return Read<ScriptBytesCallback>(task.onDownload); },
          [](WebRequestTask& task, const lua::Function& function) {
            Write<ScriptBytesCallback>(task.onDownload, function);
          })
      .Property(
          "uploadData",
          [](const WebRequestTask& task) -> std::optional<std::string> {
            const auto* data = task.uploadData();
            // No body and an empty body stay distinct: the first reads as nil, the second as an
            // empty string.
            if (data == nullptr) return std::nullopt;
            return std::string(data->begin(), data->end());
          },
          [](WebRequestTask& task, const std::optional<std::string>& data) {
            if (data) {
              // Each assignment copies the whole string, and the setter throws std::length_error
              // when the body does not fit the shared budget.
              task.SetUploadData(std::vector<std::uint8_t>(data->begin(), data->end()));
            } else {
              task.SetUploadData(std::nullopt);
            }
          });
}
