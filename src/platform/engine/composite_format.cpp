/*
 * Turns a composite format and a span of arguments into text, one left-to-right pass over the
 * format with `at` as the read position. Literal runs and doubled braces are copied as they are
 * met; an item goes through its argument number, optional width and optional code, then FormatAs
 * picks the conversion and the result is padded. FormatAs falls back to FormatText when there is
 * no code, or when the argument is no number. Additions to the output go through one length check,
 * and failures leave through Fail as a FormatError, so a caller gets the whole text or none.
 */
#include "platform/engine/composite_format.hpp"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& why) { throw FormatError(why); }

// Digits of a non-negative number, at most up to `limit`; false when there are none or more.
bool ReadNumber(std::string_view text, std::size_t& at, int limit, int& value) {
  const std::size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // The limit is tested after every digit, so the product stays small: with the largest limit
    // used here, 1'000'000, it cannot pass 10'000'009 and an int holds it. Leading zeros are
    // accepted, "007" reads as 7. On failure `at` may already have moved, which is harmless
    // because callers then give up.
    value = value * 10 + (text[at] - '0');
    if (value > limit) return false;
    ++at;
  }
  return at > start;
}

// Puts a comma wherever a multiple of three digits remains before the point. The sign is copied
// first so that no comma can follow it, and the decimals are appended untouched: "-1234567.50"
// becomes "-1,234,567.50", with commas where 6 and 3 digits are left.
std::string Grouped(std::string digits) {
  const std::size_t point = digits.find('.');
  const std::size_t end = point == std::string::npos ? digits.size() : point;
  const std::size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
  std::string out = digits.substr(0, start);
  for (std::size_t i = start; i < end; ++i) {
    out.push_back(digits[i]);
    const std::size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  out += digits.substr(end);
  return out;
}

std::string FormatAs(const FormatArgument& argument, std::string_view code) {
  if (code.empty()) return FormatText(argument);
  const char kind = static_cast<char>(code[0] | 0x20);  // either case
  // -1 means no digits were given, which F and N read as 2 decimals and D and X as a minimum of
  // one digit.
  int precision = -1;
  if (code.size() > 1) {
    std::size_t at = 1;
    // What follows the letter is checked before the argument's type, so a malformed count is
    // refused even for a text. An unknown letter by itself is refused for numbers and ignored for
    // other arguments.
    if (!ReadNumber(code, at, kMaxPrecision, precision) || at != code.size()) {
      Fail("the format \"" + std::string(code) + "\" is not one of F, N, D and X with up to " +
           std::to_string(kMaxPrecision) + " digits");
    }
  }
  const auto* integer = std::get_if<std::int64_t>(&argument);
  const auto* number = std::get_if<double>(&argument);
  if (integer == nullptr && number == nullptr) return FormatText(argument);
  switch (kind) {
    case 'f':
    case 'n': {
      const double value = integer != nullptr ? static_cast<double>(*integer) : *number;
      // Infinities and not-a-number have no decimals to fix or group, so they take their plain
      // names.
      if (!std::isfinite(value)) return FormatText(argument);
      const std::string fixed = fmt::format("{:.{}f}", value, precision < 0 ? 2 : precision);
      return kind == 'n' ? Grouped(fixed) : fixed;
    }
    case 'd':
      if (integer == nullptr) Fail("the format D takes an integer");
      if (*integer < 0) {
        // The sign stands outside the zero padding, so -5 with D3 gives "-005". Negating as
        // unsigned gives the right magnitude even for the lowest 64-bit integer, whose positive
        // value does not fit in a signed one.
        return "-" +
               fmt::format("{:0{}}", -static_cast<std::uint64_t>(*integer), std::max(precision, 1));
      }
      return fmt::format("{:0{}}", *integer, std::max(precision, 1));
    case 'x':
      if (integer == nullptr) Fail("the format X takes an integer");
      // The cast shows negative values as 64-bit two's complement, so -1 gives sixteen F digits.
      // The letter's own case picks the case of the digits: 255 is "00FF" with X4 and "00ff" with
      // x4.
      return code[0] == 'X' ? fmt::format("{:0{}X}", static_cast<std::uint64_t>(*integer),
                                          std::max(precision, 1))
                            : fmt::format("{:0{}x}", static_cast<std::uint64_t>(*integer),
                                          std::max(precision, 1));
    default:
      Fail("the format \"" + std::string(code) + "\" is not one of F, N, D and X");
  }
}

}  // namespace

std::string FormatText(const FormatArgument& argument) {
  if (const auto* flag = std::get_if<bool>(&argument)) return *flag ? "True" : "False";
  if (const auto* integer = std::get_if<std::int64_t>(&argument)) return std::to_string(*integer);
  if (const auto* text = std::get_if<std::string>(&argument)) return *text;
  if (const auto* number = std::get_if<double>(&argument)) {
    if (std::isnan(*number)) return "NaN";
    if (std::isinf(*number)) return *number > 0 ? "Infinity" : "-Infinity";
    std::string shortest = fmt::format("{}", *number);
    const std::size_t e = shortest.find('e');
    if (e != std::string::npos) shortest[e] = 'E';
    return shortest;
  }
  return "";
}

std::string CompositeFormat(std::string_view format, std::span<const FormatArgument> arguments) {
  std::string out;
  std::size_t at = 0;
  const auto append = [&out](std::string_view text) {
    // Tested before appending, so the output never grows past the limit, padding included.
    if (out.size() + text.size() > kMaxLength) {
      Fail("the formatted text is longer than " + std::to_string(kMaxLength) + " bytes");
    }
    out.append(text);
  };
  while (at < format.size()) {
    const char c = format[at];
    if (c == '}') {
      if (at + 1 < format.size() && format[at + 1] == '}') {
        append("}");
        at += 2;
        continue;
      }
      Fail("a '}' at " + std::to_string(at) + " has no '{'");
    }
    if (c != '{') {
      // The character here is no brace, so the run is at least one character long and the loop
      // moves on.
      const std::size_t next = format.find_first_of("{}", at);
      const std::size_t stop = next == std::string_view::npos ? format.size() : next;
      append(format.substr(at, stop - at));
      at = stop;
      continue;
    }
    // Tested before an item is parsed: "{{0}}" comes out as the literal "{0}" and uses no
    // argument.
    if (at + 1 < format.size() && format[at + 1] == '{') {
      append("{");
      at += 2;
      continue;
    }
    const std::size_t open = at++;
    int index = 0;
    if (!ReadNumber(format, at, 1'000'000, index)) {
      Fail("the item at " + std::to_string(open) + " has no argument number");
    }
    if (static_cast<std::size_t>(index) >= arguments.size()) {
      Fail("the item {" + std::to_string(index) + "} has no argument (there are " +
           std::to_string(arguments.size()) + ")");
    }
    int width = 0;
    bool left = false;
    if (at < format.size() && format[at] == ',') {
      ++at;
      if (at < format.size() && format[at] == '-') {
        left = true;
        ++at;
      }
      if (!ReadNumber(format, at, kMaxWidth, width)) {
        Fail("the width of the item at " + std::to_string(open) + " is not a number up to " +
             std::to_string(kMaxWidth));
      }
    }
    std::string_view code;
    if (at < format.size() && format[at] == ':') {
      // The first '}' ends the code, so a code cannot contain one.
      const std::size_t close = format.find('}', at);
      if (close == std::string_view::npos) break;  // reported below
      code = format.substr(at + 1, close - at - 1);
      at = close;
    }
    if (at >= format.size() || format[at] != '}') {
      Fail("the item at " + std::to_string(open) + " has no '}'");
    }
    ++at;
    const std::string text = FormatAs(arguments[static_cast<std::size_t>(index)], code);
    // The comparison keeps the unsigned subtraction from wrapping when the text is already wider;
    // such a text is written whole. "42" in a width of 6 gets 4 spaces.
    const std::size_t pad = text.size() < static_cast<std::size_t>(width)
                                ? static_cast<std::size_t>(width) - text.size()
                                : 0;
    if (!left) append(std::string(pad, ' '));
    append(text);
    if (left) append(std::string(pad, ' '));
  }
  // The loop ends normally with `at` at the end of the format; the break for an unclosed code
  // leaves it on the ':' and so arrives here.
  if (at < format.size()) Fail("an item at the end of the format has no '}'");
  return out;
}

}  // namespace engine
