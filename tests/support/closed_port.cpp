/*
 * Binds a TCP socket to a loopback port once, without listening on it, and returns that same port
 * number on every later call.
 */
#include "support/closed_port.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

namespace testing_support {

int ClosedLoopbackPort() {
  static const int port = [] {
    // Never closed: the port must stay taken until the process ends.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets bind pick a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no loopback port to hold closed");
    }
    return static_cast<int>(ntohs(address.sin_port));
  }();
  return port;
}

}  // namespace testing_support
