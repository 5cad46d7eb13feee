#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Whether every Huffman table a JPEG stream defines holds at most the 256 symbols a table can
// have. The stb_image the host is built against (Debian's 2022 snapshot) writes past its table
// arrays for a DHT segment that claims more, so such streams must be refused before decoding.
// The walk visits every marker stb_image would act on, in headers and between scans.
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace engine
