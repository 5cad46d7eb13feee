#include <optional>
#include <string>

#include "platform/engine/color_utility.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterColorUtility(Registry& registry) {
  using engine::Color;
  using engine::ColorUtility;
  ClassBinding<ColorUtility>(registry, "ColorUtility")
      // With a colour to fill: true and the colour set, or false and the colour untouched.
      .StaticMethod("TryParseHtmlString",
                    [](const std::string& text, Color& color) {
                      const std::optional<Color> parsed = ColorUtility::ParseHtmlString(text);
                      if (parsed) color = *parsed;
                      return parsed.has_value();
                    })
      // Alone: the colour, or nil.
      .StaticMethod("TryParseHtmlString",
                    [](const std::string& text) { return ColorUtility::ParseHtmlString(text); })
      .StaticMethod("ToHtmlStringRGB", &ColorUtility::ToHtmlStringRGB)
      .StaticMethod("ToHtmlStringRGBA", &ColorUtility::ToHtmlStringRGBA);
}

}  // namespace lua
