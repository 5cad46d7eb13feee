#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace devserver {

// A cpp-httplib server whose connections are read through DeadlineStream: the request line and
// headers (and for HTTPS the handshake) must arrive within a deadline from the first byte. The
// library's own time-outs are per read, so without it a client sending a byte now and then
// holds one of its few workers for good, and a handful of them starve every other client.
class DeadlineServer : public httplib::Server {
 public:
  // Plain HTTP.
  explicit DeadlineServer(std::chrono::milliseconds headerDeadline);
  // HTTPS only, with the certificate chain and key in PEM files; see is_valid().
  DeadlineServer(std::chrono::milliseconds headerDeadline, const std::filesystem::path& certificate,
                 const std::filesystem::path& key);
  ~DeadlineServer() override;
  DeadlineServer(const DeadlineServer&) = delete;
  DeadlineServer& operator=(const DeadlineServer&) = delete;

  // False when the TLS certificate or key could not be used.
  bool is_valid() const override;

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool Serve(int socket, SSL* ssl);

  std::chrono::milliseconds headerDeadline_;
  bool tls_ = false;
  SSL_CTX* context_ = nullptr;
};

}  // namespace devserver
