/*
 * Runs a small HTTP server on its own thread and records the rows posted to it, with further
 * routes that fail or hang on purpose. Handlers run on the server's threads while tests read the
 * results, so the rows, the request count and the stop flag are all guarded by one mutex. The
 * constructor returns once the server is running, and the destructor releases hanging requests
 * before joining.
 */
#include "row_server.hpp"

#include <chrono>

namespace analytics_testing {

RowServer::RowServer() {
  server_.Post("/bqdata-bquploadPilewise", [this](const httplib::Request& request,
                                                  httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    ++requests_;
    // get_param_value yields one value even when the field is repeated, so the number of "row"
    // fields is kept beside it.
    rows_.push_back({request.get_header_value("Content-Type"), request.get_param_value("row"),
                     static_cast<int>(request.get_param_value_count("row"))});
    response.set_content("stored", "text/plain");
  });
  server_.Post("/fail/bqdata-bquploadPilewise",
               [this](const httplib::Request& /*request*/, httplib::Response& response) {
                 const std::lock_guard lock(mutex_);
                 ++requests_;
                 response.status = 500;
                 response.set_content("the table is gone", "text/plain");
               });
  server_.Post("/slow/bqdata-bquploadPilewise",
               [this](const httplib::Request& /*request*/, httplib::Response& response) {
                 {
                   const std::lock_guard lock(mutex_);
                   ++requests_;
                 }
                 // The lock is retaken for each look at the flag. Holding it across the wait would
                 // block the destructor, which needs the same mutex to set the flag.
                 for (;;) {
                   {
                     const std::lock_guard lock(mutex_);
                     if (stopping_) break;
                   }
                   std::this_thread::sleep_for(std::chrono::milliseconds(10));
                 }
                 response.set_content("late", "text/plain");
               });
  // One request per connection, so a connection kept for reuse cannot hold up the stop.
  server_.set_keep_alive_max_count(1);
  // Binding before the thread starts fixes the port first, so the base addresses are valid as soon
  // as the constructor returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RowServer::~RowServer() {
  {
    // The flag must be set before the stop and the join, or a slow request would keep its handler
    // looping and the join would never return.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  server_.stop();
  thread_.join();
}

std::vector<ReceivedRow> RowServer::Rows() const {
  const std::lock_guard lock(mutex_);
  return rows_;
}

int RowServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace analytics_testing
