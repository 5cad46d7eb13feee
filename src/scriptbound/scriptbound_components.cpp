/*
 * Tells the component registry which keys of a scene or template document fill which members of
 * the script-bound components. Plain members are bound by pointer; those that need checking or
 * building go through small lambdas. VariablesOf and ValueOf build the named values, NumbersOf the
 * plain number lists, and both kinds of list pass CheckedArray first. Bad input is reported by
 * throwing, and in these lambdas the member is assigned after its whole value was read, so a
 * failed read leaves it as it was.
 */
#include "scriptbound/scriptbound_components.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/gradient.hpp"
#include "platform/engine/text.hpp"
#include "scriptbound/ani_event.hpp"
#include "scriptbound/language_content.hpp"
#include "scriptbound/language_image_content.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound/lua_binding_cycle.hpp"
#include "scriptbound/lua_drag.hpp"
#include "scriptbound/lua_input_behaviour.hpp"
#include "scriptbound/lua_unit_test.hpp"
#include "scriptbound/lua_window.hpp"
#include "scriptbound/particle_behaviour.hpp"
#include "scriptbound/rebuild_behaviour_script.hpp"
#include "scriptbound/ui_drag_behaviour.hpp"
#include "scriptbound/ui_drag_helper.hpp"

using engine::DocumentContext;
using nlohmann::json;

namespace {

// Lists come from downloaded templates: each is capped before anything is made of it.
constexpr std::size_t kMaxListItems = 4096;

// Hands back the very value it was given, so a caller can check and loop in one expression; the
// reference lives no longer than the argument. The limit itself is allowed: with 4096, a list of
// 4096 items passes and one of 4097 throws.
const json& CheckedArray(const json& value, std::size_t limit) {
  if (!value.is_array()) throw std::invalid_argument("expected a list");
  if (value.size() > limit) {
    throw std::invalid_argument("a list of more than " + std::to_string(limit) + " items");
  }
  return value;
}

// Reads the kind from which key is present, not from the shape of the data, so a list under
// "color" and one under "vector" cannot be confused. An item with none of the four keys is a
// variable without a value, the same as an explicit null.
VariableValue ValueOf(const json& item, const DocumentContext& document) {
  const bool hasValue = item.contains("value");
  const bool hasColor = item.contains("color");
  const bool hasVector = item.contains("vector");
  const bool hasRef = item.contains("ref");
  // The flags add up as 0 or 1: an item with "value" and "ref" gives 2 and is refused, rather than
  // one key silently winning.
  if (hasValue + hasColor + hasVector + hasRef > 1) {
    throw std::invalid_argument("a variable has one of value, color, vector and ref");
  }
  if (hasColor) return item["color"].get<engine::Color>();
  if (hasVector) return item["vector"].get<engine::Vector3>();
  if (hasRef) {
    // ResolveObject is given an object with a "ref" key, so the bare reference is wrapped again
    // without the variable's other keys. The weak reference keeps the variable from owning the
    // object it names.
    return engine::WeakRef<engine::Object>(
        &engine::ComponentRegistry::ResolveObject(json{{"ref", item["ref"]}}, document));
  }
  if (!hasValue) return {};
  const json& value = item["value"];
  // The JSON type is kept as the script will see it: 3 arrives as an integer and 3.0 as a floating
  // number.
  switch (value.type()) {
    case json::value_t::null:
      return {};
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
      return value.get<std::int64_t>();
    case json::value_t::number_unsigned:
      // The parser gives whole numbers without a minus sign as unsigned, so an ordinary 3 comes
      // this way and -3 through the case above. 9223372036854775807 still fits; one more would
      // turn negative in the cast and is refused.
      if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        throw std::invalid_argument("an integer value beyond 64 bits");
      }
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    case json::value_t::number_float:
      return value.get<double>();
    case json::value_t::string:
      return value.get<std::string>();
    default:
      // Lists and objects land here; a colour or vector has to use its own key.
      throw std::invalid_argument("a variable's value is a number, text, truth value or null");
  }
}

// Keeps the order of the document, which matters when a name occurs twice, since the later value
// is the one the script ends up with.
std::vector<ScriptVariable> VariablesOf(const json& value, const DocumentContext& document) {
  std::vector<ScriptVariable> variables;
  for (const json& item : CheckedArray(value, kMaxScriptVariables)) {
    // Tested first because the look-ups by key below are meant for objects; a bare number or text
    // gets this plainer message.
    if (!item.is_object()) throw std::invalid_argument("a variable is an object with a name");
    // A missing name reads as empty. The variable is still listed on the component and is skipped
    // when the values are copied into the script's table.
    variables.push_back({item.value("name", std::string()), ValueOf(item, document)});
  }
  return variables;
}

// The size is checked before the conversion allocates the vector. The numbers are narrowed to
// float, so 0.1 keeps about seven digits.
std::vector<float> NumbersOf(const json& value) {
  return CheckedArray(value, kMaxListItems).get<std::vector<float>>();
}

// Works for a component type with a public "variables" member. The lambda takes the document as
// well, because a "ref" is resolved against it.
template <class T>
void AddVariables(engine::ComponentRegistry::TypeEntry<T>& entry) {
  entry.Field("variables", [](T& component, const json& value, const DocumentContext& document) {
    component.variables = VariablesOf(value, document);
  });
}

}  // namespace

// The type names and keys are part of the document format and are matched as spelled here,
// capitals included. Changing one means changing the documents that use it.
void RegisterScriptboundComponents(engine::ComponentRegistry& registry) {
  auto behaviour = registry.Register<LuaBehaviour>("LuaBehaviour");
  behaviour.Field("scriptPath", &LuaBehaviour::scriptPath);
  AddVariables(behaviour);

  auto window = registry.Register<LuaWindow>("LuaWindow");
  window.Field("scriptPath", &LuaWindow::scriptPath)
      .Field("openAnimator", &LuaWindow::openAnimator)
      .Field("closeAnimator", &LuaWindow::closeAnimator)
      .Reference("mAnimator", &LuaWindow::mAnimator);
  AddVariables(window);

  auto input = registry.Register<LuaInputBehaviour>("LuaInputBehaviour");
  // The script text sits in the document itself instead of being named by a path. "text" is
  // required, and its absence throws; a missing "name" becomes an empty one.
  input.Field("script", [](LuaInputBehaviour& component, const json& value) {
    component.script = engine::TextAsset::Create(value.value("name", std::string()),
                                                 value.at("text").get<std::string>());
  });
  AddVariables(input);

  auto drag = registry.Register<UIDragBehaviour>("UIDragBehaviour");
  drag.Field("scriptPath", &UIDragBehaviour::scriptPath);
  AddVariables(drag);

  // "Variables" is a bare list of numbers here, unlike the lower-case "variables" of the other
  // components, whose items have names and kinds.
  registry.Register<ParticleBehaviour>("ParticleBehaviour")
      .Field("scriptPath", &ParticleBehaviour::scriptPath)
      .Field("Variables",
             [](ParticleBehaviour& c, const json& value) { c.Variables = NumbersOf(value); })
      .Field("BrustTime",
             [](ParticleBehaviour& c, const json& value) { c.BrustTime = NumbersOf(value); })
      .Field("BrustCount",
             [](ParticleBehaviour& c, const json& value) { c.BrustCount = NumbersOf(value); })
      .Field("BrustCycles",
             [](ParticleBehaviour& c, const json& value) { c.BrustCycles = NumbersOf(value); })
      .Field("BrustInterval",
             [](ParticleBehaviour& c, const json& value) { c.BrustInterval = NumbersOf(value); })
      .Field("GradientColor", &ParticleBehaviour::GradientColor)
      .Field("Material", [](ParticleBehaviour& c, const json& value) {
        // An explicit null clears the material; anything else has to be a text, from which a new
        // material is made.
        c.Material = value.is_null() ? nullptr : engine::Material::Create(value.get<std::string>());
      });

  auto language = registry.Register<LanguageContent>("LanguageContent");
  language.Field("scriptPath", &LanguageContent::scriptPath)
      .Field("mandateContent", &LanguageContent::mandateContent)
      .Field("mandateFont", &LanguageContent::mandateFont)
      .Reference("text", &LanguageContent::text)
      .Field("id", &LanguageContent::id)
      .Field("lanType", &LanguageContent::lanType)
      .Field("index_id", &LanguageContent::index_id)
      .Field("index_lanType", &LanguageContent::index_lanType);
  AddVariables(language);

  registry.Register<LanguageImageContent>("LanguageImageContent")
      .Field("imageId", &LanguageImageContent::imageId)
      .Field("luaPath", &LanguageImageContent::luaPath);
  // Registered by name alone: a document can add such a component but has no keys to configure it
  // with.
  registry.Register<LuaBindingCycle>("LuaBindingCycle");
  registry.Register<LuaUnitTest>("LuaUnitTest");
  registry.Register<UIDragHelper>("UIDragHelper")
      .Reference("luaBehaviour", &UIDragHelper::luaBehaviour)
      .Reference("luaWindow", &UIDragHelper::luaWindow);
  registry.Register<LuaDrag>("LuaDrag")
      .Reference("LuaBehaviour", &LuaDrag::LuaBehaviour)
      .Reference("LuaWindow", &LuaDrag::LuaWindow)
      .Field("Delay", &LuaDrag::Delay);
  registry.Register<AniEvent>("AniEvent");
  registry.Register<RebuildBehaviourScript>("RebuildBehaviourScript");
}
