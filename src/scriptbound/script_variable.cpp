#include "scriptbound/script_variable.hpp"

#include <cstddef>
#include <string_view>

namespace {

// The white space of Unicode (White_Space property, as the engine's text trimming knows it):
// templates are edited by hand, and a name of only full-width or no-break spaces is as blank
// as one of ASCII spaces.
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// The code point of the well-formed UTF-8 sequence at bytes[at, at + length), or U+FFFD (never
// white space) when it is not one.
char32_t Decode(std::string_view bytes, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (length == 1) return lead < 0x80U ? lead : 0xFFFD;
  const unsigned payloadBits = 6U - static_cast<unsigned>(length);
  char32_t c = lead & ((1U << payloadBits) - 1U);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + i]);
    if (!IsContinuation(byte)) return 0xFFFD;
    c = (c << 6U) | (byte & 0x3FU);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return c < kSmallest[length] ? 0xFFFD : c;  // an overlong form is not the character
}

std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80U) return 1;
  if ((lead & 0xE0U) == 0xC0U) return 2;
  if ((lead & 0xF0U) == 0xE0U) return 3;
  if ((lead & 0xF8U) == 0xF0U) return 4;
  return 1;
}

// Bytes of white space at the front of text.
std::size_t LeadingWhiteSpace(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    if (at + length > text.size() || !IsWhiteSpace(Decode(text, at, length))) break;
    at += length;
  }
  return at;
}

// Bytes of white space at the end of text.
std::size_t TrailingWhiteSpace(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 &&
           IsContinuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    const std::size_t length = end - start;
    if (SequenceLength(static_cast<unsigned char>(text[start])) != length ||
        !IsWhiteSpace(Decode(text, start, length))) {
      break;
    }
    end = start;
  }
  return text.size() - end;
}

}  // namespace

std::string TrimmedName(const std::string& name) {
  std::string_view text(name);
  text.remove_prefix(LeadingWhiteSpace(text));
  text.remove_suffix(TrailingWhiteSpace(text));
  return std::string(text);
}
