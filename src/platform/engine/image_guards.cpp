#include "platform/engine/image_guards.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kDefineHuffmanTables = 0xC4;
constexpr int kMaxSymbols = 256;
constexpr std::size_t kPngSignatureSize = 8;
constexpr std::size_t kPngChunkHeaderSize = 8;  // length, then type
constexpr std::size_t kPngCrcSize = 4;

// Reads as stb_image does: past the end every byte is 0.
class PaddedBytes {
 public:
  explicit PaddedBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t At(std::size_t at) const noexcept { return at < bytes_.size() ? bytes_[at] : 0; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// One DHT segment whose length field starts at `at`, consumed table by table as stb_image does.
bool SegmentFits(const PaddedBytes& bytes, std::size_t at) noexcept {
  long remaining = ((static_cast<long>(bytes.At(at)) << 8) | bytes.At(at + 1)) - 2;
  std::size_t next = at + 2;
  while (remaining > 0) {
    const std::uint8_t classAndId = bytes.At(next);
    if ((classAndId >> 4) > 1 || (classAndId & 0x0F) > 3) return true;  // stb refuses it
    int symbols = 0;
    for (std::size_t i = 1; i <= 16; ++i) symbols += bytes.At(next + i);
    if (symbols > kMaxSymbols) return false;
    next += 17 + static_cast<std::size_t>(symbols);
    remaining -= 17 + symbols;
  }
  return true;
}

bool TakesNoLength(std::uint8_t marker) {
  // Stuffed zero, TEM, RST0-7, SOI and EOI.
  return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(bytes[at]) << 24) |
         (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | bytes[at + 3];
}

bool ChunkTypeIs(std::span<const std::uint8_t> bytes, std::size_t at, const char (&type)[5]) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (bytes[at + i] != static_cast<std::uint8_t>(type[i])) return false;
  }
  return true;
}

}  // namespace

bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes) noexcept {
  const PaddedBytes padded(bytes);
  std::size_t at = 0;
  while (at + 1 < bytes.size()) {
    if (bytes[at] != kMarkerPrefix) {
      ++at;  // entropy-coded data, or junk stb_image skips
      continue;
    }
    const std::uint8_t marker = bytes[at + 1];
    if (marker == kMarkerPrefix) {
      ++at;  // fill byte
      continue;
    }
    if (TakesNoLength(marker)) {
      at += 2;
      continue;
    }
    if (marker == kDefineHuffmanTables && !SegmentFits(padded, at + 2)) return false;
    at += 2 + ((static_cast<std::size_t>(padded.At(at + 2)) << 8) | padded.At(at + 3));
  }
  return true;
}

bool PngChunksFit(std::span<const std::uint8_t> bytes) noexcept {
  constexpr std::array<std::uint8_t, kPngSignatureSize> signature{0x89, 'P',  'N',  'G',
                                                                  '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < signature.size() ||
      !std::equal(signature.begin(), signature.end(), bytes.begin())) {
    return true;  // not a PNG: nothing of stb_image's PNG reader runs
  }
  bool dataSeen = false;
  std::size_t at = kPngSignatureSize;
  while (at + kPngChunkHeaderSize <= bytes.size()) {
    const std::uint64_t length = BigEndian32(bytes, at);
    const std::size_t type = at + 4;
    at += kPngChunkHeaderSize;
    if (length > bytes.size() - at) return false;
    if (ChunkTypeIs(bytes, type, "IDAT")) {
      if (length == 0 && !dataSeen) return false;
      dataSeen = true;
    }
    if (ChunkTypeIs(bytes, type, "IEND")) return true;
    at += static_cast<std::size_t>(length) + kPngCrcSize;
  }
  return true;
}

}  // namespace engine
