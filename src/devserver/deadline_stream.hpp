#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace devserver {

// One connection of the development backend, plain or TLS, on a non-blocking socket. Until a
// request's header block has arrived (its blank line), every wait also stops at the request's
// deadline, so a client that sends its headers a byte at a time is cut off instead of holding
// a worker for as long as it likes; the body and the answer then have the ordinary time-outs.
class DeadlineStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // ssl is null for plain HTTP; the stream uses it but does not own it.
  DeadlineStream(int socket, SSL* ssl, std::chrono::milliseconds readTimeout,
                 std::chrono::milliseconds writeTimeout);

  // The TLS handshake, within `deadline`. True at once for plain HTTP.
  bool Handshake(Clock::time_point deadline);
  // A new request starts: its header block must be complete by `deadline`.
  void BeginRequest(Clock::time_point deadline);
  // Waits up to `timeout` for the next request to begin; false when none does.
  bool WaitForRequest(std::chrono::milliseconds timeout) const;

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  // How long the next wait may last: the ordinary time-out, cut to the header deadline.
  int WaitMilliseconds(std::chrono::milliseconds timeout) const;
  // One read or write attempt; -2 when it has to wait for the socket (events in *wanted).
  ssize_t TryRead(char* ptr, std::size_t size, short* wanted);
  ssize_t TryWrite(const char* ptr, std::size_t size, short* wanted);
  void NoteHeaderBytes(const char* ptr, std::size_t size);

  int socket_;
  SSL* ssl_;
  std::chrono::milliseconds readTimeout_;
  std::chrono::milliseconds writeTimeout_;
  bool inHeaders_ = false;
  Clock::time_point headerDeadline_{};
  // The last bytes of the header block so far, to see its blank line across reads.
  std::string tail_;
};

}  // namespace devserver
