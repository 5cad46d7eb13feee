#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/component_lookup.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterComponent(Registry& registry) {
  using engine::Component;
  ClassBinding<Component, engine::Object>(registry, "Component")
      .Property("gameObject", &Component::gameObject)
      .Property("transform", &Component::transform)
      .Property("tag", [](const Component& c) { return c.gameObject().tag(); })
      .Method("CompareTag", [](const Component& c,
                               const std::string& tag) { return c.gameObject().CompareTag(tag); })
      .Method("GetComponent",
              [](const Component& c, const std::string& type) {
                return GetComponentByName(c.gameObject(), type);
              })
      .Method("GetComponents",
              [](const Component& c, const std::string& type) {
                return GetComponentsByName(c.gameObject(), type);
              })
      .Method("GetComponentInChildren",
              [](const Component& c, const std::string& type) {
                return GetComponentInChildrenByName(c.gameObject(), type, false);
              })
      .Method("GetComponentInChildren",
              [](const Component& c, const std::string& type, bool includeInactive) {
                return GetComponentInChildrenByName(c.gameObject(), type, includeInactive);
              });
}

}  // namespace lua
