#include "platform/engine/engine.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterImage(Registry& registry) {
  using engine::Image;
  ClassBinding<Image, engine::Behaviour>(registry, "Image")
      .Property("sprite", &Image::sprite, &Image::set_sprite)
      // Colour tweens of the graphic; each returns the tween, tied to it.
      .Method("DOFade",
              [](Image& g, float alpha, double duration) {
                return TweenHandle(g.engine().tweens().Fade(g, alpha, duration));
              })
      .Method("DOColor", [](Image& g, engine::Color to, double duration) {
        return TweenHandle(g.engine().tweens().Color(g, to, duration));
      });
}

}  // namespace lua
