#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/proto_handshake.hpp"
#include "net/socket_msg.hpp"

// The frames of the socket protocol, after the length field: a type byte and its payload.
namespace socket_frame {

inline constexpr std::uint8_t kData = 1;
inline constexpr std::uint8_t kHandshake = 2;
inline constexpr std::uint8_t kHeartbeat = 3;

// The whole heartbeat frame, length field included.
inline constexpr std::array<std::uint8_t, 5> kHeartbeatFrame{0, 0, 0, 1, kHeartbeat};

// Whole frames, length field included, ready to send.
std::vector<std::uint8_t> EncodeData(std::uint16_t commandId, std::string_view text);
std::vector<std::uint8_t> EncodeHandshake(const Proto_Handshake_req& request);

struct HeartbeatAnswer {};
struct Ignored {};
using Incoming = std::variant<SocketMsg, Proto_Handshake_rsp, HeartbeatAnswer, Ignored>;

// Reads one frame from the server. Throws std::runtime_error for a frame too short for its type
// and for a malformed handshake response.
Incoming Read(std::span<const std::uint8_t> frame);

}  // namespace socket_frame
