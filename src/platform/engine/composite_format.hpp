#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One argument of a composite format: none, a truth value, an integer, a number or a text.
using FormatArgument = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// A format or an argument text that cannot be converted; the message says why.
class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The base library's texts of values: "True"/"False", integers in decimal, numbers in their
// shortest form that reads back the same ("1", "0.1", "1E+20"), "NaN", "Infinity",
// "-Infinity"; none as "".
std::string FormatText(const FormatArgument& argument);

// Composite formatting as scripts write it: "{0}", "{1,6}" (right-aligned in 6 columns, left
// with a negative width), "{0:F2}" (fixed, 2 decimals), "{0:N0}" (thousands separated),
// "{0:D4}" (an integer, at least 4 digits), "{0:X}" (an integer in hexadecimal); "{{" and "}}"
// stand for braces. Throws FormatError for an index with no argument, a brace without its
// pair, a width beyond kMaxWidth, a precision beyond kMaxPrecision or a result beyond
// kMaxLength.
inline constexpr int kMaxWidth = 1000;
inline constexpr int kMaxPrecision = 99;
inline constexpr std::size_t kMaxLength = 1 << 20;
std::string CompositeFormat(std::string_view format, std::span<const FormatArgument> arguments);

}  // namespace engine
