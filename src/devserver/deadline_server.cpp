#include "devserver/deadline_server.hpp"

#include <algorithm>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devserver/deadline_stream.hpp"

namespace devserver {

namespace {

std::chrono::milliseconds Milliseconds(time_t seconds, time_t microseconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds) * 1000 + microseconds / 1000);
}

}  // namespace

DeadlineServer::DeadlineServer(std::chrono::milliseconds headerDeadline)
    : headerDeadline_(headerDeadline) {}

DeadlineServer::DeadlineServer(std::chrono::milliseconds headerDeadline,
                               const std::filesystem::path& certificate,
                               const std::filesystem::path& key)
    : headerDeadline_(headerDeadline), tls_(true), context_(SSL_CTX_new(TLS_server_method())) {
  if (context_ == nullptr) return;
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  SSL_CTX_set_options(context_, SSL_OP_NO_COMPRESSION);
  if (SSL_CTX_use_certificate_chain_file(context_, certificate.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context_) != 1) {
    SSL_CTX_free(context_);
    context_ = nullptr;
  }
}

DeadlineServer::~DeadlineServer() {
  if (context_ != nullptr) SSL_CTX_free(context_);
}

bool DeadlineServer::is_valid() const { return !tls_ || context_ != nullptr; }

bool DeadlineServer::process_and_close_socket(socket_t sock) {
  ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
  SSL* ssl = nullptr;
  if (tls_) {
    ssl = SSL_new(context_);
    if (ssl != nullptr && SSL_set_fd(ssl, sock) != 1) {
      SSL_free(ssl);
      ssl = nullptr;
    }
  }
  const bool served = (!tls_ || ssl != nullptr) && Serve(sock, ssl);
  if (ssl != nullptr) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

// The library's keep-alive loop, with each request's headers under the deadline.
bool DeadlineServer::Serve(int socket, SSL* ssl) {
  DeadlineStream stream(socket, ssl, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                        Milliseconds(write_timeout_sec_, write_timeout_usec_));
  if (!stream.Handshake(DeadlineStream::Clock::now() + headerDeadline_)) return false;
  const auto keepAlive = std::chrono::seconds(keep_alive_timeout_sec_);
  // A new connection's first request may come late: a client that connects in one step of its
  // transfer loop and writes in the next (a loaded machine, a slow frame). Cutting it at the
  // keep-alive time would answer that request with nothing; it gets the header deadline.
  const auto firstRequest =
      std::max(keepAlive, std::chrono::duration_cast<std::chrono::seconds>(headerDeadline_));
  bool served = false;
  for (std::size_t left = keep_alive_max_count_; left > 0 && is_running(); --left) {
    if (!stream.WaitForRequest(left == keep_alive_max_count_ ? firstRequest : keepAlive)) break;
    stream.BeginRequest(DeadlineStream::Clock::now() + headerDeadline_);
    bool closed = false;
    served = process_request(stream, left == 1, closed, [](httplib::Request&) {});
    if (!served || closed) break;
  }
  return served;
}

}  // namespace devserver
