#pragma once

#include <asio/ip/tcp.hpp>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "net/message_queue.hpp"

namespace zemra::net {

enum class ESocketState : std::int32_t {
  NONE = 0,
  CONNECTING = 1,
  OPEN = 2,
  CLOSING = 3,  // never set by the host
  CLOSED = 4,
  TIMEOUT = 5,  // never set by the host
};

// One TCP connection of the script socket. Receives run on the socket worker thread and fill
// the process-wide frame pool; each connection fills it under the epoch it was given, so the
// completions of an earlier connection can never touch frames of a later one.
class ScriptSocket : public std::enable_shared_from_this<ScriptSocket> {
 public:
  explicit ScriptSocket(std::uint64_t epoch);

  std::uint64_t epoch() const noexcept { return epoch_; }
  void StartConnect(const std::string& host, std::int64_t port);
  // Bytes waiting for a peer that does not read; a send past this closes the socket.
  static constexpr std::size_t kMaxWaitingSendBytes = std::size_t{16} * 1024 * 1024;

  // Queues the bytes for the socket worker and returns at once, from the main thread. Throws
  // std::runtime_error when the socket is closed or the bytes would pass the cap. Bytes still
  // waiting when the socket closes are dropped.
  void Send(std::span<const std::uint8_t> bytes);
  void Close();

 private:
  void Receive();
  void OnReadable();
  // Worker only.
  void WriteNext();

  std::uint64_t epoch_;
  asio::ip::tcp::resolver resolver_;
  asio::ip::tcp::socket socket_;
  // Guards the socket between the main thread's sends and closes and the worker's receives.
  std::mutex mutex_;
  bool closed_ = false;
  // Counted on the main thread when queued, released on the worker when written.
  std::atomic<std::size_t> waitingBytes_{0};
  // Worker only: the sends in order, how much of the front one is written, and whether the
  // socket itself is closed.
  std::deque<std::vector<std::uint8_t>> outgoing_;
  std::size_t frontWritten_ = 0;
  bool shut_ = false;
};

// The raw TCP socket of the scripts: they build outgoing bytes and read incoming frames
// (see MessageQueue) in one byte table, and poll state and frames. All members static, main
// thread only.
class SocketForLua {
 public:
  // The byte table, written and read through these.
  struct ByteTable {
    virtual ~ByteTable() = default;
    // Writes bytes[i] at key i + 1.
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    // Reads keys 1..count into out; throws for a key that is not a byte.
    virtual void Read(std::span<std::uint8_t> out) = 0;
  };

  static std::shared_ptr<ScriptSocket> Connect(const std::string& ip, std::int64_t port,
                                               std::shared_ptr<ByteTable> luaTable);
  static std::int32_t GetState();
  static std::int32_t GetMsg();
  // Throws std::out_of_range for len above MSG_LENGTH (or below 0), before anything is sent.
  static void Send(std::int64_t len);
  static void SocketClose();

  // Internal: the state a socket's completions may set, only while it is the current socket.
  static void SetStateFrom(const ScriptSocket& socket, ESocketState value);
  static void CloseFrom(ScriptSocket& socket);
  static MessageQueue& Queue();
};

}  // namespace zemra::net
