// Script socket streams: any bytes are cut into frames or refused as a broken stream without a
// crash, and received in pieces of sizes taken from the input they give the same frames.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "net/message_queue.hpp"

namespace {

using zemra::net::MessageQueue;
using Frames = std::vector<std::vector<std::uint8_t>>;

constexpr std::int32_t kCap = 8192;

// Receives `stream` in pieces of at most `piece` bytes (0: as much as each buffer takes) and
// drains the frames after every receive.
bool Cut(std::span<const std::uint8_t> stream, std::size_t piece, Frames& frames) {
  MessageQueue queue(kCap);
  const std::uint64_t epoch = queue.Clear();
  std::size_t at = 0;
  try {
    while (at < stream.size()) {
      queue.Receive(epoch, [&](std::span<std::uint8_t> free) -> std::int64_t {
        std::size_t n = std::min(free.size(), stream.size() - at);
        if (piece > 0) n = std::min(n, piece);
        std::memcpy(free.data(), stream.data() + at, n);
        at += n;
        return static_cast<std::int64_t>(n);
      });
      while (queue.Take([&](std::span<const std::uint8_t> frame) {
        frames.emplace_back(frame.begin(), frame.end());
      }) > 0) {
      }
    }
  } catch (const MessageQueue::StreamError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = std::size_t{data[0]} + 1;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  Frames whole;
  Frames parts;
  const bool wholeSound = Cut(stream, 0, whole);
  const bool partsSound = Cut(stream, piece, parts);
  // A broken stream may be noticed after a different number of frames, never with others.
  if (wholeSound != partsSound) std::abort();
  if (wholeSound && whole != parts) std::abort();
  return 0;
}
