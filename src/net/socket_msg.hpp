#pragma once

#include <cstdint>
#include <string>

// One message waiting for dispatch by SocketClient::ReadMsg.
struct SocketMsg {
  static constexpr std::int32_t kOpen = -1;
  static constexpr std::int32_t kClose = -2;

  std::int32_t msgId = 0;  // a command id 0..65535, kOpen or kClose
  std::string msg;         // empty for the open and close messages
};
