#pragma once

#include <array>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/socket_frame_assembler.hpp"
#include "platform/web/timer.hpp"

struct SocketClientState;
struct Proto_Handshake_rsp;

// One connection of SocketClient; never reused once dead. Its socket, assembler and timers
// live on the socket worker thread: the main thread only posts work there (Start, Send,
// TearDown), so no socket call ever races another.
class SocketClientChild : public std::enable_shared_from_this<SocketClientChild> {
 public:
  static constexpr std::chrono::milliseconds kHeartbeatTimeout{4000};
  // Outgoing bytes waiting for a peer that does not read; past this the connection is closed.
  static constexpr std::size_t kMaxPendingSendBytes = std::size_t{16} * 1024 * 1024;

  SocketClientChild(SocketClientState& state, std::uint64_t serial);
  ~SocketClientChild();

  std::uint64_t serial() const noexcept { return serial_; }
  bool isDead() const noexcept { return isDead_.load(); }

  // Resolves host (IPv4) and connects; any thread.
  void Start(const std::string& host, std::int64_t port);
  // Queues a whole frame for sending; sends go out one after the other, never interleaved.
  void Send(std::vector<std::uint8_t> frame);
  // The close path: one close message, then tear-down. Nothing when already dead.
  void Close();
  // Marks the connection dead, forgets it as the current one and closes its socket and timers.
  // One-shot; any thread.
  void TearDown();

  // The heartbeat period of a handshake response, scaled; none (0) for a period of 0 or less.
  static std::chrono::milliseconds HeartbeatInterval(float heartbeatSeconds, double scale);

 private:
  void Fail(const std::string& what);
  void OnConnected();
  void Receive();
  void OnReceived(std::size_t count);
  void HandleFrame(std::span<const std::uint8_t> frame);
  void HandleHandshake(const Proto_Handshake_rsp& response);
  void Heartbeat();
  void WriteNext();
  void CloseSocket();

  SocketClientState& state_;
  const std::uint64_t serial_;
  std::atomic<bool> isDead_{false};
  std::atomic<bool> closeQueued_{false};

  // Worker thread only, from here on.
  asio::ip::tcp::resolver resolver_;
  asio::ip::tcp::socket mySocket;
  SocketFrameAssembler assembler_;
  std::array<std::uint8_t, 1024> data{};
  std::unique_ptr<web::Timer> heartbeatTimer;
  std::unique_ptr<web::Timer> heartbeatTimeoutTimer;
  std::deque<std::vector<std::uint8_t>> outgoing_;
  std::size_t outgoingBytes_ = 0;
};
