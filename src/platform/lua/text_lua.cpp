#include <array>
#include <string>
#include <string_view>

#include "platform/engine/text.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

constexpr std::array<std::string_view, 9> kAnchors{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

}  // namespace

void RegisterText(Registry& registry) {
  using engine::Text;
  ClassBinding<Text, engine::Graphic>(registry, "Text")
      .Note(
          "alignment is a name, \"UpperLeft\" to \"LowerRight\"; every font name draws with the "
          "interface font.")
      .Property("text", &Text::text, &Text::set_text)
      .Property("font", &Text::font, &Text::set_font)
      .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
      .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
      .Property(
          "alignment", [](const Text& text) { return EnumName(kAnchors, text.alignment()); },
          [](Text& text, const std::string& name) {
            text.set_alignment(EnumFromName<Text::Anchor>(kAnchors, name, "text anchor"));
          })
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight);
}

}  // namespace lua
