#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The client of the framed game-service protocol (see socket_frame.hpp): at most one
// connection, a handshake that hands over the command table ("route") and the heartbeat period,
// heartbeats with a 4000 ms time-out, and callbacks per command name. Every member is static and
// main-thread only; connects, receives and timers run on the socket worker thread, and the
// messages they produce wait until ReadMsg dispatches them, one per call.
//
// Callbacks may carry a target: an opaque identity (a script table, an object) that
// RemoveThisHandlers uses to remove every callback registered for it.
class SocketClient {
 public:
  using Callback = std::function<void(const std::string& msg)>;

  static void Connect(const std::string& host, std::int64_t port);
  // Ends the connection with no close message and discards every waiting message.
  static void DisConnect();
  // Sends `data` (none sends the text "null") under the command's id in the route list.
  static void SendMsg(const std::string& cmd, const std::optional<std::string>& data);

  static void AddHandler(const std::string& cmd, Callback handler, const void* target = nullptr);
  static void AddReqHandler(Callback handler);
  static void RemoveThisHandlers(const void* target);
  static void OnOpen(Callback handler, const void* target = nullptr);
  static void OffOpen();
  static void OnClose(Callback handler, const void* target = nullptr);
  static void OffClose();

  // Dispatches at most one waiting message; its callback runs with the message lock held.
  static void ReadMsg();

  // --- Process-wide settings and views, for tools and tests
  // Scales the heartbeat period and its time-out; 1 is real time.
  static void SetTimerScale(double scale);
  static std::vector<std::string> route();
  static std::string md5();
  static std::size_t WaitingMessages();
  // A fresh process: no connection, no route, md5 or callbacks.
  static void Reset();
};
