/*
 * Listens on a loopback port and talks to one accepted client at a time with plain blocking
 * sockets. Accept must succeed before the sending and reading calls, which all use that client.
 * Waits go through WaitReadable, so a silent client ends in a short or false result instead of a
 * hang.
 */
#include "loopback_peer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace net_testing {

namespace {
constexpr int kGuardMs = 5000;

// End of stream counts as readable as well; a timeout and a poll error both give false.
bool WaitReadable(int fd, int timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, timeoutMs) > 0;
}
}  // namespace

LoopbackPeer::LoopbackPeer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname reads back below.
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0) {
    throw std::runtime_error("bind/listen failed");
  }
  socklen_t size = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
  CloseClient();
  ::close(listener_);
}

bool LoopbackPeer::Accept() {
  CloseClient();
  if (!WaitReadable(listener_, kGuardMs)) return false;
  client_ = ::accept(listener_, nullptr, nullptr);
  if (client_ < 0) return false;
  // Small writes go out at once instead of being held back to be merged.
  const int one = 1;
  ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

void LoopbackPeer::Send(const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would
    // end the test process.
    const ssize_t n = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

Bytes LoopbackPeer::Read(std::size_t count) {
  Bytes bytes(count);
  std::size_t got = 0;
  // TCP may deliver the bytes in pieces, so reading goes on until the count is reached.
  while (got < count && WaitReadable(client_, kGuardMs)) {
    const ssize_t n = ::recv(client_, bytes.data() + got, count - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

bool LoopbackPeer::WaitForClientClose() {
  std::uint8_t scratch[256];
  // Data still arriving is thrown away, and the deadline stops a client that keeps sending.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  while (std::chrono::steady_clock::now() < until && WaitReadable(client_, kGuardMs)) {
    const ssize_t n = ::recv(client_, scratch, sizeof scratch, 0);
    if (n <= 0) return true;
  }
  return false;
}

bool LoopbackPeer::NothingWithin(std::chrono::milliseconds quiet) {
  // Needs an accepted client: poll ignores descriptor -1, so the result would be true.
  return !WaitReadable(client_, static_cast<int>(quiet.count()));
}

void LoopbackPeer::CloseClient() {
  if (client_ >= 0) ::close(client_);
  client_ = -1;
}

}  // namespace net_testing
