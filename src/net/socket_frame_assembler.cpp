/*
 * Feed alternates between two phases told apart by msgLen_: at 0 msgBytes_ collects a length
 * field, otherwise frame bytes, so a split at any byte resumes where it stopped.
 */
#include "net/socket_frame_assembler.hpp"

#include <algorithm>

bool SocketFrameAssembler::Feed(std::span<const std::uint8_t> bytes, const FrameSink& sink) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (msgLen_ == 0) {
      msgBytes_.push_back(bytes[at++]);
      if (msgBytes_.size() < 4) continue;
      const std::uint32_t length =
          (std::uint32_t{msgBytes_[0]} << 24U) | (std::uint32_t{msgBytes_[1]} << 16U) |
          (std::uint32_t{msgBytes_[2]} << 8U) | std::uint32_t{msgBytes_[3]};
      msgBytes_.clear();
      // The first test is needed even under a larger configured limit, because the cast below
      // needs a value that fits std::int32_t.
      if (length >= 0x80000000U || length > maxFrameLength_) return false;
      msgLen_ = static_cast<std::int32_t>(length);
      continue;
    }
    const std::size_t missing = static_cast<std::size_t>(msgLen_);
    // With 3 bytes missing and 5 left, 3 are taken and the other 2 begin the next length field.
    const std::size_t take = std::min(missing, bytes.size() - at);
    msgBytes_.insert(msgBytes_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
    at += take;
    msgLen_ -= static_cast<std::int32_t>(take);
    if (msgLen_ == 0) {
      sink(msgBytes_);
      msgBytes_.clear();
    }
  }
  return true;
}
