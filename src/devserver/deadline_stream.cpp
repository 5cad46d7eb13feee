/*
 * Moves a connection's bytes over a non-blocking socket, raw or through OpenSSL, and makes each
 * call wait for a bounded time. Reads and writes share one pattern: try once, poll for the event
 * the attempt asked for, try again. The handshake comes first; then BeginRequest arms the header
 * deadline for each request, and read passes what it receives to NoteHeaderBytes, which disarms it
 * at the blank line.
 */
#include "devserver/deadline_stream.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace devserver {

namespace {

// Waits for `events` on the socket; false on a time-out or an error.
bool Wait(int socket, short events, int milliseconds) {
  // poll takes a negative time-out as "wait for ever", so a spent budget has to end here.
  if (milliseconds <= 0) return false;
  pollfd entry{socket, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  // Hang-ups and socket errors also count as ready; the next read or write attempt then reports
  // what happened.
  return ready > 0;
}

void Address(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  // For any other address family the text is still empty and port keeps the caller's value.
  ip = text;
}

}  // namespace

DeadlineStream::DeadlineStream(int socket, SSL* ssl, std::chrono::milliseconds readTimeout,
                               std::chrono::milliseconds writeTimeout)
    : socket_(socket), ssl_(ssl), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

bool DeadlineStream::Handshake(Clock::time_point deadline) {
  if (ssl_ == nullptr) return true;
  for (;;) {
    const int done = SSL_accept(ssl_);
    if (done == 1) return true;
    const int error = SSL_get_error(ssl_, done);
    short wanted = 0;
    if (error == SSL_ERROR_WANT_READ) {
      wanted = POLLIN;
    } else if (error == SSL_ERROR_WANT_WRITE) {
      wanted = POLLOUT;
    } else {
      return false;
    }
    // Recomputed from the fixed deadline on every round, so many small handshake steps cannot
    // stretch the total. A passed deadline gives a negative value, clamped to 0, which Wait
    // refuses.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!Wait(socket_, wanted, static_cast<int>(std::max<long long>(left, 0)))) return false;
  }
}

void DeadlineStream::BeginRequest(Clock::time_point deadline) {
  inHeaders_ = true;
  headerDeadline_ = deadline;
  tail_.clear();
}

bool DeadlineStream::WaitForRequest(std::chrono::milliseconds timeout) const {
  // Bytes OpenSSL has already decrypted no longer make the socket readable, so poll alone could
  // time out with data at hand.
  if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
  return Wait(socket_, POLLIN, static_cast<int>(timeout.count()));
}

// With a 5000 ms time-out and 1200 ms left for the headers the result is 1200; once the headers
// are complete it is 5000 again.
int DeadlineStream::WaitMilliseconds(std::chrono::milliseconds timeout) const {
  auto wait = timeout;
  if (inHeaders_) {
    wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(headerDeadline_ -
                                                                                Clock::now()));
  }
  return static_cast<int>(std::max<long long>(wait.count(), 0));
}

bool DeadlineStream::is_readable() const {
  if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
  return Wait(socket_, POLLIN, WaitMilliseconds(readTimeout_));
}

bool DeadlineStream::is_writable() const {
  return Wait(socket_, POLLOUT, static_cast<int>(writeTimeout_.count()));
}

// Returns the byte count, 0 when the peer has closed, -2 to wait and retry, or -1 on failure.
ssize_t DeadlineStream::TryRead(char* ptr, std::size_t size, short* wanted) {
  if (ssl_ == nullptr) {
    const ssize_t n = ::recv(socket_, ptr, size, MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      *wanted = POLLIN;
      return -2;
    }
    return -1;
  }
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1U << 30));
  const int n = SSL_read(ssl_, ptr, chunk);
  if (n > 0) return n;
  const int error = SSL_get_error(ssl_, n);
  if (error == SSL_ERROR_ZERO_RETURN) return 0;
  // A TLS read may need to write first, so the awaited event can be POLLOUT. Other errors leave
  // *wanted at 0 and become -1.
  if (error == SSL_ERROR_WANT_READ) *wanted = POLLIN;
  if (error == SSL_ERROR_WANT_WRITE) *wanted = POLLOUT;
  return *wanted != 0 ? -2 : -1;
}

ssize_t DeadlineStream::read(char* ptr, std::size_t size) {
  for (;;) {
    short wanted = 0;
    const ssize_t n = TryRead(ptr, size, &wanted);
    if (n > 0) NoteHeaderBytes(ptr, static_cast<std::size_t>(n));
    if (n != -2) return n;
    if (!Wait(socket_, wanted, WaitMilliseconds(readTimeout_))) return -1;
  }
}

ssize_t DeadlineStream::TryWrite(const char* ptr, std::size_t size, short* wanted) {
  if (ssl_ == nullptr) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    const ssize_t n = ::send(socket_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      *wanted = POLLOUT;
      return -2;
    }
    return -1;
  }
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1U << 30));
  // OpenSSL expects a blocked write to be repeated with the same arguments; the loop in write()
  // does so by keeping ptr and size unchanged.
  const int n = SSL_write(ssl_, ptr, chunk);
  if (n > 0) return n;
  const int error = SSL_get_error(ssl_, n);
  if (error == SSL_ERROR_WANT_READ) *wanted = POLLIN;
  if (error == SSL_ERROR_WANT_WRITE) *wanted = POLLOUT;
  return *wanted != 0 ? -2 : -1;
}

// May accept fewer than size bytes, so the caller has to go on from the returned count.
ssize_t DeadlineStream::write(const char* ptr, std::size_t size) {
  for (;;) {
    short wanted = 0;
    const ssize_t n = TryWrite(ptr, size, &wanted);
    if (n != -2) return n;
    if (!Wait(socket_, wanted, static_cast<int>(writeTimeout_.count()))) return -1;
  }
}

void DeadlineStream::NoteHeaderBytes(const char* ptr, std::size_t size) {
  if (!inHeaders_) return;
  constexpr std::string_view kBlankLine = "\r\n\r\n";
  tail_.append(ptr, size);
  if (tail_.find(kBlankLine) != std::string::npos) {
    inHeaders_ = false;
    tail_.clear();
    return;
  }
  // Three bytes are enough to recognise a split blank line: after "Host: a\r\n\r" (10 bytes) the
  // first 7 go and "\r\n\r" stays, so a following "\n" completes the match.
  if (tail_.size() > kBlankLine.size()) tail_.erase(0, tail_.size() - (kBlankLine.size() - 1));
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // If the lookup fails, ip and port stay as the caller passed them.
  if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    Address(address, ip, port);
  }
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    Address(address, ip, port);
  }
}

}  // namespace devserver
