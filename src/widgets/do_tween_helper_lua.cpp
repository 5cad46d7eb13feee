/*
 * Publishes the tween shortcuts to scripts as static methods, so that a script calls them on the
 * class and needs no instance.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "widgets/do_tween_helper.hpp"
#include "widgets/widgets_lua.hpp"

void RegisterDoTweenHelper(lua::Registry& registry) {
  lua::ClassBinding<DoTweenHelper>(registry, "DoTweenHelper")
      .StaticMethod("TweenSlider", &DoTweenHelper::TweenSlider)
      .StaticMethod("TweenImageColor", &DoTweenHelper::TweenImageColor)
      .StaticMethod("TweenTextColor", &DoTweenHelper::TweenTextColor);
}
