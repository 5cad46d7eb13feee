#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Cuts the byte stream of the socket protocol into frames: a 4-byte big-endian length L, then
// L bytes (type byte and payload). Bytes may arrive split anywhere; a length of 0 is skipped.
// Memory grows only with the bytes that actually arrived, never with an announced length.
class SocketFrameAssembler {
 public:
  // Length fields above this are a broken stream, as are those of 2^31 and more.
  static constexpr std::uint32_t kDefaultMaxFrameLength = 16U * 1024U * 1024U;

  using FrameSink = std::function<void(std::span<const std::uint8_t> frame)>;

  explicit SocketFrameAssembler(std::uint32_t maxFrameLength = kDefaultMaxFrameLength)
      : maxFrameLength_(maxFrameLength) {}

  // Feeds received bytes in order; each frame completed is handed to sink (the span lives until
  // sink returns). Returns false at a broken length field: the rest of the bytes are dropped and
  // the assembler must not be fed again. An exception from sink leaves the assembler unusable
  // as well.
  bool Feed(std::span<const std::uint8_t> bytes, const FrameSink& sink);

  // 0 while a length field is read, else the frame bytes still missing.
  std::int32_t msgLen() const noexcept { return msgLen_; }
  const std::vector<std::uint8_t>& msgBytes() const noexcept { return msgBytes_; }

 private:
  std::uint32_t maxFrameLength_;
  std::int32_t msgLen_ = 0;
  std::vector<std::uint8_t> msgBytes_;
};
