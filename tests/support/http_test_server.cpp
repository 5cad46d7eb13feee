#include "support/http_test_server.hpp"

#include "support/eventually.hpp"

namespace testing_support {

HttpTestServer::HttpTestServer() {
  server_.Get("/ok", [this](const httplib::Request& request, httplib::Response& response) {
    Count(request.path);
    response.set_content("hello", "text/plain");
  });
  server_.Get("/missing", [this](const httplib::Request& request, httplib::Response& response) {
    Count(request.path);
    response.status = 404;
    response.set_content("no such thing", "text/plain");
  });
  server_.Get("/fail", [this](const httplib::Request& request, httplib::Response& response) {
    Count(request.path);
    response.status = 500;
  });
  server_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
    Count(request.path);
    response.set_header("X-Seen", request.get_header_value("X-Test"));
    response.set_content(request.body, "application/octet-stream");
  });
  server_.Get("/bytes", [this](const httplib::Request& request, httplib::Response& response) {
    Count(request.path);
    const auto size = static_cast<std::size_t>(std::stoul(request.get_param_value("n")));
    response.set_content(std::string(size, 'b'), "application/octet-stream");
  });
  server_.Get("/slow", [this](const httplib::Request& request, httplib::Response& response) {
    Count(request.path);
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return stopping_; });
    response.set_content("late", "text/plain");
  });
  // One request per connection: the HTTP client keeps connections for reuse, and a kept one
  // would hold the server's stop until its keep-alive time ran out.
  server_.set_keep_alive_max_count(1);
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() does nothing to a server that is not running yet, so a quick test could otherwise
  // stop it before it starts and then wait for it forever.
  Eventually([this] { return server_.is_running(); });
}

HttpTestServer::~HttpTestServer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  server_.stop();
  thread_.join();
}

int HttpTestServer::Hits(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = hits_.find(path);
  return found == hits_.end() ? 0 : found->second;
}

void HttpTestServer::Count(const std::string& path) {
  const std::lock_guard lock(mutex_);
  ++hits_[path];
}

}  // namespace testing_support
