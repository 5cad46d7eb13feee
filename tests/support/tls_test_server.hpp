#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
class SSLServer;
}  // namespace httplib

namespace testing_support {

// An HTTPS server on an ephemeral port of 127.0.0.1. Its certificate (for IP 127.0.0.1) is
// signed by a certificate authority made fresh for each server, so no standard certificate
// check can accept it; a client that is given CaFile() can. /ok answers 200 "hello"; `routes`
// adds more before the server starts.
class TlsTestServer {
 public:
  explicit TlsTestServer(const std::function<void(httplib::Server&)>& routes = {});
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const noexcept { return port_; }
  // The PEM file of the authority that signed the server's certificate.
  const std::filesystem::path& CaFile() const noexcept { return caFile_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path caFile_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testing_support
