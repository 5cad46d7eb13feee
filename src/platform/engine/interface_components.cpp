/*
 * Binds type names in documents to component types, and field names to the code that applies their
 * JSON values. Text and Slider values go through setters, while Button's field is bound straight
 * to its member. In the lambdas, a value of the wrong JSON type throws from get.
 */
#include "platform/engine/interface_components.hpp"

#include <memory>
#include <stdexcept>

#include "platform/engine/animator.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/text.hpp"

namespace engine {

void RegisterInterfaceComponents(ComponentRegistry& registry) {
  registry.Register<Canvas>("Canvas");
  registry.Register<Graphic>("Graphic");
  registry.Register<Text>("Text")
      .Field("text", [](Text& text,
                        const nlohmann::json& value) { text.set_text(value.get<std::string>()); })
      .Field("font", [](Text& text, const nlohmann::json& value) {
        text.set_font(value.get<std::string>());
      });
  registry.Register<Slider>("Slider").Field(
      "value",
      [](Slider& slider, const nlohmann::json& value) { slider.set_value(value.get<float>()); });
  registry.Register<Button>("Button").Field("interactable", &Button::interactable);
  registry.Register<Animator>("Animator")
      .Field("controller",
             [](Animator& animator, const nlohmann::json& value) {
               // Each animator gets a controller object of its own, built from the field's value.
               animator.runtimeAnimatorController = std::make_shared<RuntimeAnimatorController>(
                   value.get<RuntimeAnimatorController>());
             })
      .Field("parameters", [](Animator& animator, const nlohmann::json& value) {
        // Checked first because items() also walks arrays, whose indexes would become parameter
        // names. Flags are set one by one, so a non-boolean throws with the earlier ones already
        // set.
        if (!value.is_object()) throw std::invalid_argument("parameters are an object of booleans");
        for (const auto& [name, flag] : value.items()) animator.SetBool(name, flag.get<bool>());
      });
}

}  // namespace engine
