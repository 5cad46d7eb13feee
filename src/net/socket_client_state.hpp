#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/socket_client.hpp"
#include "net/socket_msg.hpp"

class SocketClientChild;

// The process-wide state behind SocketClient, shared with its connections. Which lock guards
// what: `lockObj` the message list and the connection it accepts messages from; `socketMutex`
// the current connection; `tableMutex` route and md5. lockObj may be held (by a callback) while
// the others are taken, never the other way round.
struct SocketClientState {
  struct Entry {
    SocketClient::Callback callback;
    const void* target = nullptr;
  };

  static SocketClientState& Get();

  // Appends a message of connection `serial`; dropped when that connection is no longer the
  // one messages are accepted from (torn down by DisConnect or a new Connect).
  void Queue(std::uint64_t serial, SocketMsg message);
  // The index of cmd in route, or -1 (names past 65535 have no 16-bit id).
  std::int32_t CommandId(const std::string& cmd) const;
  void StoreHandshake(std::string md5Value, const std::vector<std::string>* routeValue);

  std::recursive_mutex lockObj;
  std::deque<SocketMsg> msgCache;
  std::uint64_t acceptedSerial = 0;

  std::mutex socketMutex;
  std::shared_ptr<SocketClientChild> nowSocket;
  std::uint64_t lastSerial = 0;

  mutable std::mutex tableMutex;
  std::shared_ptr<const std::vector<std::string>> route =
      std::make_shared<const std::vector<std::string>>();
  std::string md5;

  // Main thread only.
  std::map<std::int32_t, Entry> handlers;
  SocketClient::Callback reqHandler;

  std::atomic<double> timerScale{1.0};
};
