#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/composite_format.hpp"
#include "platform/lua/base_library_types.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::FormatArgument;
using engine::FormatError;

FormatArgument ArgumentOf(const Value& value) {
  switch (value.type()) {
    case Value::Type::Nil:
      return std::monostate{};
    case Value::Type::Boolean:
      return value.AsBoolean();
    case Value::Type::Integer:
      return value.AsInteger();
    case Value::Type::Number:
      return value.AsNumber();
    case Value::Type::String:
      return value.AsString();
    default:
      return std::string(value.TypeName());
  }
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Halves go to the even neighbour, as the base library rounds; out of range is an error.
template <class I>
I Rounded(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= static_cast<double>(std::numeric_limits<I>::min()) &&
        rounded < -static_cast<double>(std::numeric_limits<I>::min()))) {
    throw FormatError(engine::FormatText(value) + " does not fit the integer type");
  }
  return static_cast<I>(rounded);
}

template <class I>
I ToInteger(const Value& value) {
  switch (value.type()) {
    case Value::Type::Nil:
      return 0;
    case Value::Type::Boolean:
      return value.AsBoolean() ? 1 : 0;
    case Value::Type::Integer: {
      const std::int64_t i = value.AsInteger();
      if (i < std::numeric_limits<I>::min() || i > std::numeric_limits<I>::max()) {
        throw FormatError(std::to_string(i) + " does not fit the integer type");
      }
      return static_cast<I>(i);
    }
    case Value::Type::Number:
      return Rounded<I>(value.AsNumber());
    case Value::Type::String: {
      std::string_view text = Trimmed(value.AsString());
      if (!text.empty() && text.front() == '+') text.remove_prefix(1);
      I parsed = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
      if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        throw FormatError("\"" + value.AsString() + "\" is not an integer that fits");
      }
      return parsed;
    }
    default:
      throw FormatError(std::string("a ") + std::string(value.TypeName()) + " is not a number");
  }
}

double ToDouble(const Value& value) {
  switch (value.type()) {
    case Value::Type::Nil:
      return 0;
    case Value::Type::Boolean:
      return value.AsBoolean() ? 1 : 0;
    case Value::Type::Integer:
    case Value::Type::Number:
      return value.AsNumber();
    case Value::Type::String: {
      std::string_view text = Trimmed(value.AsString());
      if (!text.empty() && text.front() == '+') text.remove_prefix(1);
      double parsed = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
      if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        throw FormatError("\"" + value.AsString() + "\" is not a number");
      }
      return parsed;
    }
    default:
      throw FormatError(std::string("a ") + std::string(value.TypeName()) + " is not a number");
  }
}

bool ToBoolean(const Value& value) {
  switch (value.type()) {
    case Value::Type::Nil:
      return false;
    case Value::Type::Boolean:
      return value.AsBoolean();
    case Value::Type::Integer:
    case Value::Type::Number:
      return value.AsNumber() != 0;
    case Value::Type::String: {
      std::string word(Trimmed(value.AsString()));
      for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (word == "true") return true;
      if (word == "false") return false;
      throw FormatError("\"" + value.AsString() + "\" is neither True nor False");
    }
    default:
      throw FormatError(std::string("a ") + std::string(value.TypeName()) +
                        " is not a truth value");
  }
}

}  // namespace

// Conversions accept numbers, texts, truth values and nil (0, false, "") as the base library's
// Convert does; a text that does not convert, or a value that does not fit, is a script error.
void RegisterConvert(Registry& registry) {
  ClassBinding<SystemConvert>(registry, "System.Convert")
      .StaticMethod("ToInt32", &ToInteger<std::int32_t>)
      .StaticMethod("ToInt64", &ToInteger<std::int64_t>)
      .StaticMethod("ToDouble", &ToDouble)
      .StaticMethod("ToSingle",
                    [](const Value& value) { return static_cast<float>(ToDouble(value)); })
      .StaticMethod("ToBoolean", &ToBoolean)
      .StaticMethod("ToString",
                    [](const Value& value) { return engine::FormatText(ArgumentOf(value)); });
}

void RegisterString(Registry& registry) {
  ClassBinding<SystemString>(registry, "System.String")
      .StaticMethod("Format",
                    [](const std::string& format, const Rest& rest) {
                      std::vector<FormatArgument> arguments;
                      arguments.reserve(rest.values.size());
                      for (const Value& value : rest.values) arguments.push_back(ArgumentOf(value));
                      return engine::CompositeFormat(format, arguments);
                    })
      .StaticMethod("IsNullOrEmpty",
                    [](const std::optional<std::string>& text) { return !text || text->empty(); })
      .StaticMethod(
          "IsNullOrWhiteSpace",
          [](const std::optional<std::string>& text) { return !text || Trimmed(*text).empty(); })
      .StaticProperty("Empty", [] { return std::string(); });
}

}  // namespace lua
