#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/color.hpp"

namespace engine {

// Colours as interface texts write them: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits
// in either case) or one of the usual colour names ("red", "orange", "teal"...).
class ColorUtility {
 public:
  ColorUtility() = delete;

  // None for anything else: an empty text, a bad digit, another length, an unknown name.
  static std::optional<Color> ParseHtmlString(std::string_view text);
  // Upper-case hex digits without "#", each component held to 0..1 and rounded to a byte.
  static std::string ToHtmlStringRGB(const Color& color);
  static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace engine
