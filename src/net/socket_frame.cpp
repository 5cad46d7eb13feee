/*
 * Converts between protocol frames and messages. The encoders build a whole frame on top of
 * WithLength, while Read expects a frame whose length field has already been removed, as
 * SocketFrameAssembler delivers it, and picks the result type by the first byte.
 */
#include "net/socket_frame.hpp"

#include <stdexcept>

namespace socket_frame {

namespace {

// Starts a frame and reserves room for the payload, of which the caller must append exactly
// payloadSize bytes. The length counts the type byte but not its own four bytes: a payload of 7
// gives 0, 0, 0, 8.
std::vector<std::uint8_t> WithLength(std::uint8_t type, std::size_t payloadSize) {
  const std::size_t length = 1 + payloadSize;
  if (length >= 0x80000000U) throw std::length_error("socket frame too long");
  std::vector<std::uint8_t> frame;
  frame.reserve(4 + length);
  for (const unsigned shift : {24U, 16U, 8U, 0U}) {
    frame.push_back(static_cast<std::uint8_t>((length >> shift) & 0xFFU));
  }
  frame.push_back(type);
  return frame;
}

}  // namespace

std::vector<std::uint8_t> EncodeData(std::uint16_t commandId, std::string_view text) {
  std::vector<std::uint8_t> frame = WithLength(kData, 2 + text.size());
  // High byte first, as Read expects: id 258 becomes 1, 2, and with the text "hi" the frame is 0,
  // 0, 0, 5, 1, 1, 2, 'h', 'i'.
  frame.push_back(static_cast<std::uint8_t>(commandId >> 8U));
  frame.push_back(static_cast<std::uint8_t>(commandId & 0xFFU));
  frame.insert(frame.end(), text.begin(), text.end());
  return frame;
}

std::vector<std::uint8_t> EncodeHandshake(const Proto_Handshake_req& request) {
  const std::string json = request.ToJson();
  std::vector<std::uint8_t> frame = WithLength(kHandshake, json.size());
  frame.insert(frame.end(), json.begin(), json.end());
  return frame;
}

Incoming Read(std::span<const std::uint8_t> frame) {
  if (frame.empty()) throw std::runtime_error("socket frame without a type byte");
  const auto payload = frame.subspan(1);
  switch (frame[0]) {
    case kData: {
      if (payload.size() < 2) {
        throw std::runtime_error("socket data frame of " + std::to_string(frame.size()) +
                                 " bytes is too short for its command id");
      }
      SocketMsg message;
      message.msgId = static_cast<std::int32_t>((unsigned{payload[0]} << 8U) | payload[1]);
      // Two payload bytes are enough; the text is then empty.
      message.msg.assign(payload.begin() + 2, payload.end());
      return message;
    }
    case kHandshake:
      return Proto_Handshake_rsp::FromJson(
          {reinterpret_cast<const char*>(payload.data()), payload.size()});
    case kHeartbeat:
      return HeartbeatAnswer{};
    default:
      return Ignored{};
  }
}

}  // namespace socket_frame
