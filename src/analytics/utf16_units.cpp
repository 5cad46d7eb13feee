/*
 * Decodes UTF-8 and returns the leading UTF-16 code units. Utf16Units walks the text by the byte
 * length DecodeAt reports, splits code points above U+FFFF into surrogate pairs and stops at the
 * requested count.
 */
#include "analytics/utf16_units.hpp"

namespace {

// One code point from a UTF-8 text at `at`, and how many bytes it took; bytes that are not
// UTF-8 count as U+FFFD one at a time, as a decoder replaces them.
struct Decoded {
  std::uint32_t code = 0;
  std::size_t length = 1;
};

Decoded DecodeAt(std::string_view text, std::size_t at) {
  constexpr Decoded kReplacement{0xFFFD, 1};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  Decoded decoded;
  // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF. The mask
  // keeps the lead's payload bits.
  if (lead >= 0xC2 && lead <= 0xDF) {
    decoded = {lead & 0x1FU, 2};
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    decoded = {lead & 0x0FU, 3};
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    decoded = {lead & 0x07U, 4};
  } else {
    return kReplacement;
  }
  // Keeps the loop below from reading past the end of a cut-off sequence.
  if (at + decoded.length > text.size()) return kReplacement;
  for (std::size_t k = 1; k < decoded.length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0U) != 0x80U) return kReplacement;
    // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
    decoded.code = (decoded.code << 6U) | (next & 0x3FU);
  }
  const bool overlong = (decoded.length == 3 && decoded.code < 0x800) ||
                        (decoded.length == 4 && decoded.code < 0x10000);
  const bool surrogate = decoded.code >= 0xD800 && decoded.code <= 0xDFFF;
  if (overlong || surrogate || decoded.code > 0x10FFFF) return kReplacement;
  return decoded;
}

}  // namespace

std::vector<std::uint32_t> Utf16Units(std::string_view text, std::size_t count) {
  std::vector<std::uint32_t> units;
  for (std::size_t at = 0; units.size() < count && at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    at += decoded.length;
    if (decoded.code >= 0x10000) {
      // U+1F600 leaves 0xF600, which gives D83D and then DE00.
      units.push_back(0xD800 + ((decoded.code - 0x10000) >> 10U));
      // The count may be reached between the halves; then only the high one is returned.
      if (units.size() < count) units.push_back(0xDC00 + ((decoded.code - 0x10000) & 0x3FFU));
    } else {
      units.push_back(decoded.code);
    }
  }
  return units;
}
