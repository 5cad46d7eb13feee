#include "platform/engine/engine.hpp"
#include "platform/engine/text.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterText(Registry& registry) {
  using engine::Text;
  ClassBinding<Text, engine::Behaviour>(registry, "Text")
      .Property("text", &Text::text, &Text::set_text)
      .Property("font", &Text::font, &Text::set_font)
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight)
      // Colour tweens of the graphic; each returns the tween, tied to it.
      .Method("DOFade",
              [](Text& g, float alpha, double duration) {
                return TweenHandle(g.engine().tweens().Fade(g, alpha, duration));
              })
      .Method("DOColor", [](Text& g, engine::Color to, double duration) {
        return TweenHandle(g.engine().tweens().Color(g, to, duration));
      });
}

}  // namespace lua
