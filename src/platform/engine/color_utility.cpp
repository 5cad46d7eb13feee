/*
 * Converts between colour texts and Color. Parsing looks up a name or gathers hex digits into one
 * packed number, red in the top byte and alpha in the lowest, which FromRgba splits into
 * components; writing goes through Byte, one component at a time.
 */
#include "platform/engine/color_utility.hpp"

#include <fmt/format.h>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

struct Named {
  std::string_view name;
  std::uint32_t rgba;
};

constexpr std::array<Named, 22> kNames{{
    {"red", 0xFF0000FF},      {"cyan", 0x00FFFFFF},      {"blue", 0x0000FFFF},
    {"darkblue", 0x0000A0FF}, {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},
    {"yellow", 0xFFFF00FF},   {"lime", 0x00FF00FF},      {"fuchsia", 0xFF00FFFF},
    {"white", 0xFFFFFFFF},    {"silver", 0xC0C0C0FF},    {"grey", 0x808080FF},
    {"black", 0x000000FF},    {"orange", 0xFFA500FF},    {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},   {"green", 0x008000FF},     {"olive", 0x808000FF},
    {"navy", 0x000080FF},     {"teal", 0x008080FF},      {"aqua", 0x00FFFFFF},
    {"magenta", 0xFF00FFFF},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 0xFFA500FF gives the bytes 255, 165, 0 and 255, so 1, about 0.647, 0 and 1.
Color FromRgba(std::uint32_t rgba) {
  const auto unit = [rgba](int shift) {
    return static_cast<float>((rgba >> shift) & 0xFFU) / 255.0F;
  };
  return {unit(24), unit(16), unit(8), unit(0)};
}

// Folds only A to Z, whatever the locale.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// 0.5 gives 127.5, which rounds away from zero to 128.
int Byte(float unit) {
  const float held = unit > 0 ? (unit < 1 ? unit : 1) : 0;  // not-a-number reads as 0
  return static_cast<int>(std::lround(held * 255.0F));
}

}  // namespace

std::optional<Color> ColorUtility::ParseHtmlString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') {
    // A text without "#" can only be a name, so "FF0000" gives none.
    for (const Named& named : kNames) {
      if (SameLetters(named.name, text)) return FromRgba(named.rgba);
    }
    return std::nullopt;
  }
  const std::string_view digits = text.substr(1);
  const std::size_t size = digits.size();
  // Checked before the loop, so at most 32 bits are shifted in: eight digits of 4 bits or four of
  // 8.
  if (size != 3 && size != 4 && size != 6 && size != 8) return std::nullopt;
  std::uint32_t rgba = 0;
  const bool shortForm = size <= 4;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    const auto value = static_cast<std::uint32_t>(digit);
    // A short-form digit stands for itself twice ("#F80" is "#FF8800").
    rgba = shortForm ? (rgba << 8) | (value << 4) | value : (rgba << 4) | value;
  }
  // Without alpha digits the colour is opaque: "#F80" has gathered 0xFF8800 and becomes
  // 0xFF8800FF.
  if (size == 3 || size == 6) rgba = (rgba << 8) | 0xFFU;
  return FromRgba(rgba);
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
  return fmt::format("{:02X}{:02X}{:02X}", Byte(color.r), Byte(color.g), Byte(color.b));
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
  return ToHtmlStringRGB(color) + fmt::format("{:02X}", Byte(color.a));
}

}  // namespace engine
