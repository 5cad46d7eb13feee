#include "platform/engine/text.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterText(Registry& registry) {
  using engine::Text;
  ClassBinding<Text, engine::Behaviour>(registry, "Text")
      .Property("text", &Text::text, &Text::set_text)
      .Property("font", &Text::font, &Text::set_font)
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight);
}

}  // namespace lua
