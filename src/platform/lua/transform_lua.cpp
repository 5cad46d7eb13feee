#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterTransform(Registry& registry) {
  using engine::Transform;
  ClassBinding<Transform, engine::Component>(registry, "Transform")
      .Property("parent", &Transform::parent)
      .Property("childCount", [](const Transform& t) { return static_cast<int>(t.childCount()); })
      .Method("GetChild",
              [](const Transform& t, int index) -> Transform& {
                if (index < 0 || static_cast<std::size_t>(index) >= t.childCount()) {
                  throw std::out_of_range("child index " + std::to_string(index) +
                                          " is out of range (childCount " +
                                          std::to_string(t.childCount()) + ")");
                }
                return t.GetChild(static_cast<std::size_t>(index));
              })
      .Method("Find", &Transform::Find)
      // The tween shortcuts scripts use; each returns the tween, tied to this transform.
      .Method("DOLocalMove",
              [](Transform& t, engine::Vector3 to, double duration) {
                return TweenHandle(t.engine().tweens().LocalMove(t, to, duration));
              })
      .Method("DOLocalMoveX",
              [](Transform& t, float to, double duration) {
                return TweenHandle(t.engine().tweens().LocalMoveX(t, to, duration));
              })
      .Method("DOMove",
              [](Transform& t, engine::Vector3 to, double duration) {
                return TweenHandle(t.engine().tweens().Move(t, to, duration));
              })
      .Method("DOScale", [](Transform& t, engine::Vector3 to, double duration) {
        return TweenHandle(t.engine().tweens().Scale(t, to, duration));
      });
}

}  // namespace lua
