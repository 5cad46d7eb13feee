// Socket protocol streams: any bytes are cut into frames and read, or refused, without a
// crash; and feeding them split at a position taken from the input gives the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <vector>

#include "net/socket_frame.hpp"
#include "net/socket_frame_assembler.hpp"

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Small cap so that long frames are reached by short inputs too.
constexpr std::uint32_t kCap = 4096;

bool Cut(std::span<const std::uint8_t> stream, std::size_t split, Frames& frames) {
  SocketFrameAssembler assembler(kCap);
  const auto sink = [&](std::span<const std::uint8_t> frame) {
    frames.emplace_back(frame.begin(), frame.end());
    try {
      static_cast<void>(socket_frame::Read(frame));
    } catch (const std::exception&) {
    }
  };
  if (!assembler.Feed(stream.first(split), sink)) return false;
  return assembler.Feed(stream.subspan(split), sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t split = (std::size_t{data[0]} << 8U | data[1]) % (size - 1);
  const std::span<const std::uint8_t> stream(data + 2, size - 2);
  Frames whole;
  Frames parts;
  const bool wholeSound = Cut(stream, 0, whole);
  const bool partsSound = Cut(stream, std::min(split, stream.size()), parts);
  if (wholeSound != partsSound || whole != parts) std::abort();
  return 0;
}
