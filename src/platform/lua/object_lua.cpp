#include <stdexcept>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/object_template.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/current_engine.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

// A loaded template makes its instance; a game object another instance of the template it was
// made from (the engine has no way to copy what changed on an object since).
engine::GameObject& Instantiate(const engine::Object& original, engine::Transform* parent) {
  engine::Engine& engine = CurrentEngine("Object.Instantiate");
  if (const auto* source = dynamic_cast<const engine::ObjectTemplate*>(&original)) {
    return engine.Instantiate(*source, parent);
  }
  if (const auto* object = dynamic_cast<const engine::GameObject*>(&original)) {
    return engine.Instantiate(*object, parent);
  }
  throw std::invalid_argument(
      "Object.Instantiate makes a loaded template or a game object made "
      "from one, not '" +
      original.name() + "'");
}

}  // namespace

void RegisterObject(Registry& registry) {
  using engine::Object;
  ClassBinding<Object>(registry, "Object")
      .Note(
          "Object.Instantiate makes a loaded template, or another instance of the template a game "
          "object is the root of, as the template makes it: what changed on the object since is "
          "not carried over, and an object not made from a template cannot be instantiated. "
          "Object.Destroy(object, seconds) destroys after that much scaled time.")
      .Property("name", &Object::name, &Object::set_name)
      .Method("GetInstanceID", &Object::GetInstanceID)
      .StaticMethod("Instantiate",
                    [](const Object& original) -> engine::GameObject& {
                      return Instantiate(original, nullptr);
                    })
      .StaticMethod("Instantiate", &Instantiate)
      // Destroying nil (or what is destroyed already) does nothing, as on a device.
      .StaticMethod("Destroy",
                    [](Object* object) { CurrentEngine("Object.Destroy").Destroy(object); })
      .StaticMethod("Destroy",
                    [](Object* object, double delaySeconds) {
                      CurrentEngine("Object.Destroy").Destroy(object, delaySeconds);
                    })
      .StaticMethod("DontDestroyOnLoad", [](engine::GameObject& object) {
        CurrentEngine("Object.DontDestroyOnLoad").DontDestroyOnLoad(object);
      });
}

}  // namespace lua
