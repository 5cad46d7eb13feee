#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/eventually.hpp"

namespace net_testing {

using Bytes = std::vector<std::uint8_t>;

// The server end of one TCP connection on 127.0.0.1, driven step by step from the test. Every
// wait gives up after a few seconds (a hang guard, not a speed check) and fails the test.
class LoopbackPeer {
 public:
  LoopbackPeer();
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const noexcept { return port_; }
  // Waits for the next client and makes it the connection the calls below use.
  bool Accept();
  void Send(const Bytes& bytes);
  void Send(const std::string& text) { Send(Bytes(text.begin(), text.end())); }
  // Exactly count bytes, or what arrived before the client closed or the guard ran out.
  Bytes Read(std::size_t count);
  // True when the client closed its end (a read of no bytes) within the guard.
  bool WaitForClientClose();
  // Nothing arrives within `quiet` (used to check that nothing was sent).
  bool NothingWithin(std::chrono::milliseconds quiet);
  void CloseClient();

 private:
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
};

using testing_support::Eventually;

}  // namespace net_testing
