#include "platform/engine/image_guards.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kDefineHuffmanTables = 0xC4;
constexpr std::uint8_t kProgressiveFrame = 0xC2;
constexpr std::uint8_t kStartOfScan = 0xDA;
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

// The Huffman tables a JPEG stream has defined so far, followed as stb_image reads it.
class HuffmanTables {
 public:
  // A DHT segment whose length field starts at `at`, consumed table by table as stb_image
  // does. False when a table claims more symbols than a table holds.
  bool Define(const PaddedBytes& bytes, std::size_t at) noexcept {
    long remaining = Length(bytes, at) - 2;
    std::size_t next = at + 2;
    while (remaining > 0) {
      const int tableClass = bytes.At(next) >> 4;
      const int id = bytes.At(next) & 0x0F;
      if (tableClass > 1 || id > 3) return true;  // stb_image refuses the stream here
      int symbols = 0;
      for (std::size_t i = 1; i <= 16; ++i) symbols += bytes.At(next + i);
      if (symbols > kMaxSymbols) return false;
      defined_[static_cast<std::size_t>(tableClass)][static_cast<std::size_t>(id)] = true;
      next += 17 + static_cast<std::size_t>(symbols);
      remaining -= 17 + symbols;
    }
    return true;
  }

  // An SOS segment whose length field starts at `at`: false when the scan decodes with a table
  // the stream has not defined (stb_image would read its uninitialised table). A progressive
  // scan uses only the tables of its band: DC for a first DC pass, none for a DC refinement, AC
  // for the rest.
  bool ScanUsesDefinedTables(const PaddedBytes& bytes, std::size_t at,
                             bool progressive) const noexcept {
    const std::size_t components = bytes.At(at + 2);
    const std::size_t band = at + 3 + 2 * components;  // Ss, Se, then Ah and Al
    const bool dcBand = bytes.At(band) == 0;
    const bool refinement = (bytes.At(band + 2) >> 4) != 0;
    const bool usesDc = !progressive || (dcBand && !refinement);
    const bool usesAc = !progressive || !dcBand;
    for (std::size_t i = 0; i < components; ++i) {
      const std::uint8_t selectors = bytes.At(at + 4 + 2 * i);
      const auto dc = static_cast<std::size_t>(selectors >> 4);
      const auto ac = static_cast<std::size_t>(selectors & 0x0F);
      if (dc > 3 || ac > 3) return true;  // stb_image refuses the stream here
      if ((usesDc && !defined_[0][dc]) || (usesAc && !defined_[1][ac])) return false;
    }
    return true;
  }

  static long Length(const PaddedBytes& bytes, std::size_t at) noexcept {
    return (static_cast<long>(bytes.At(at)) << 8) | bytes.At(at + 1);
  }

 private:
  std::array<std::array<bool, 4>, 2> defined_{};  // [DC, AC][table id]
};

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

bool JpegHuffmanTablesUsable(std::span<const std::uint8_t> bytes) noexcept {
  const PaddedBytes padded(bytes);
  HuffmanTables tables;
  bool progressive = false;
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
    if (marker == kProgressiveFrame) progressive = true;
    if (marker == kDefineHuffmanTables && !tables.Define(padded, at + 2)) return false;
    if (marker == kStartOfScan && !tables.ScanUsesDefinedTables(padded, at + 2, progressive)) {
      return false;
    }
    at += 2 + static_cast<std::size_t>(HuffmanTables::Length(padded, at + 2));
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
