#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Checks of encoded images made before stb_image sees them: the stb_image the host is built
// against (Debian's 2022 snapshot) mishandles a few malformed streams, and images come from
// downloaded bundles and from scripts.

// Whether every Huffman table a JPEG stream defines holds at most the 256 symbols a table can
// have (stb_image writes past its table arrays for one that claims more), and every scan
// decodes with tables defined before it (stb_image reads an undefined table's uninitialised
// memory). The walk visits every marker stb_image would act on, in headers and between scans.
bool JpegHuffmanTablesUsable(std::span<const std::uint8_t> bytes) noexcept;

// Whether a PNG stream's chunks each fit in the stream and its first image data chunk is not
// empty (true for a stream without the PNG signature). stb_image allocates what a data chunk claims
// before reading it (up to 2 GiB for a few bytes of file) and copies an empty first one to a null
// buffer.
bool PngChunksFit(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace engine
