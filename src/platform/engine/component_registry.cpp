/*
 * Keeps component types by name, adds and gets components by that name and sets their fields from
 * JSON. These calls go through ComponentRegistry::Find, which throws with a suggestion when the
 * name is unknown. SetField runs the field's setter and turns what it throws into one
 * DocumentError that names type and field, with ValueProblem rewording the reason. DocumentContext
 * ties references to the document's root object. A type must be added with AddType before its
 * fields.
 */
#include "platform/engine/component_registry.hpp"

#include <stdexcept>
#include <string_view>

#include "platform/engine/document_error.hpp"
#include "platform/engine/near_names.hpp"

namespace engine {
namespace {

constexpr std::size_t kShownValue = 40;

// The value as a document author wrote it, cut short.
std::string Shown(const nlohmann::json& value) {
  // dump keeps JSON's quotes, so the text "200" and the number 200 look different in a message.
  std::string text = value.dump();
  if (text.size() > kShownValue) text = text.substr(0, kShownValue) + "...";
  return text;
}

// What a field's setter refused, as `wants a number, got "200"`: nlohmann's conversions and our
// own say what they expected, each in words of their own.
std::string ValueProblem(const nlohmann::json& value, const std::string& said, bool typeError) {
  if (typeError) {
    // "[json.exception.type_error.302] type must be number, but is string"
    const auto must = said.find("type must be ");
    const auto but = said.find(", but is");
    // 13 is the length of "type must be ". Asking for `but` beyond that keeps `kind` from being
    // empty, as kind[0] is read below. The message above gives "number" and so "wants a number". A
    // type error worded otherwise falls through to the prefixes below.
    if (must != std::string::npos && but != std::string::npos && but > must + 13) {
      const std::string kind = said.substr(must + 13, but - must - 13);
      if (kind == "boolean") return "wants true or false, got " + Shown(value);
      const bool vowel = std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
      return std::string("wants ") + (vowel ? "an " : "a ") + kind + ", got " + Shown(value);
    }
  }
  // A reference that names no object says so itself, value and all.
  if (said.starts_with("refers to ")) return said;
  if (said.starts_with("wants ")) return said + ", got " + Shown(value);
  if (said.starts_with("expected ")) return "wants " + said.substr(9) + ", got " + Shown(value);
  return "is refused (" + said + "), got " + Shown(value);
}

}  // namespace

void from_json(const nlohmann::json& json, Vector3& value) {
  if (json.is_array()) {
    // The messages here start with "wants ", which ValueProblem completes with the value it got.
    if (json.size() != 3) throw DocumentError("wants [x, y, z]");
    value = {json[0].get<float>(), json[1].get<float>(), json[2].get<float>()};
  } else if (json.is_object()) {
    // A missing key reads as 0: {"y": 2} gives (0, 2, 0). An array, in contrast, must have exactly
    // three elements.
    value = {json.value("x", 0.0F), json.value("y", 0.0F), json.value("z", 0.0F)};
  } else {
    throw DocumentError("wants [x, y, z] or {\"x\": .., \"y\": .., \"z\": ..}");
  }
}

bool ComponentRegistry::Contains(std::string_view typeName) const {
  return types_.find(typeName) != types_.end();
}

Component& ComponentRegistry::Add(GameObject& object, std::string_view typeName,
                                  Origin origin) const {
  const Type& type = Find(typeName);
  // Refused before the factory runs, so the object is left as it was.
  if (type.hostOnly && origin == Origin::Content) {
    throw DocumentError(
        std::string(typeName) +
        " is one of the host's own components: scripts and templates cannot add it");
  }
  return type.factory(object);
}

Component* ComponentRegistry::Get(const GameObject& object, std::string_view typeName) const {
  return Find(typeName).getter(object);
}

std::vector<Component*> ComponentRegistry::GetAll(const GameObject& object,
                                                  std::string_view typeName) const {
  return Find(typeName).allGetter(object);
}

GameObject* DocumentContext::Find(std::string_view path) const {
  if (path.empty()) return &root_;
  Transform* found = root_.transform().Find(path);
  return found != nullptr ? &found->gameObject() : nullptr;
}

std::string DocumentContext::PathOf(const GameObject& object) const {
  std::string path;
  // Climbs from the object to the document's root, whose name comes first: b in a in root R gives
  // "R/a/b". An object outside the document gives its path from the topmost parent.
  for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
    path = path.empty() ? at->gameObject().name() : at->gameObject().name() + "/" + path;
    if (&at->gameObject() == &root_) break;
  }
  return path;
}

GameObject& ComponentRegistry::ResolveObject(const nlohmann::json& value,
                                             const DocumentContext& document) {
  // Exactly one key is allowed, and `contains` comes before value["ref"], since reading a missing
  // key of a const json is undefined.
  if (!value.is_object() || value.size() != 1 || !value.contains("ref") ||
      !value["ref"].is_string())
    throw DocumentError("wants a reference {\"ref\": \"path/of/object\"}");
  const auto path = value["ref"].get<std::string>();
  GameObject* target = document.Find(path);
  if (target == nullptr) {
    throw DocumentError("refers to \"" + path + "\", but no object of this document is there");
  }
  return *target;
}

void ComponentRegistry::MissingComponent(const GameObject& target) {
  // Starts with "refers to " so that ValueProblem passes it on unchanged.
  throw DocumentError("refers to \"" + target.name() +
                      "\", which has no component of the type the field holds");
}

void ComponentRegistry::SetField(Component& component, std::string_view typeName,
                                 std::string_view field, const nlohmann::json& value,
                                 const DocumentContext& document) const {
  const Type& type = Find(typeName);
  const auto setter = type.fields.find(field);
  if (setter == type.fields.end()) {
    // Thrown outside the try below, which would reword it as a problem with the value.
    throw DocumentError(
        DocumentError::Place{"", std::string(typeName), std::string(field)},
        "unknown field \"" + std::string(field) + "\"" + DidYouMean(field, FieldNames(typeName)));
  }
  std::string reason;
  // nlohmann's type_error is a std::exception too, so it must be caught before that one to get its
  // own rewording.
  try {
    setter->second(component, value, document);
    return;
  } catch (const DocumentError& e) {
    reason = ValueProblem(value, e.reason(), false);
  } catch (const nlohmann::json::type_error& e) {
    reason = ValueProblem(value, e.what(), true);
  } catch (const std::exception& e) {
    reason = ValueProblem(value, e.what(), false);
  }
  throw DocumentError(DocumentError::Place{"", std::string(typeName), std::string(field)},
                      "field \"" + std::string(field) + "\" " + reason);
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  names.reserve(types_.size());
  for (const auto& [name, type] : types_) names.push_back(name);
  return names;
}

std::vector<std::string> ComponentRegistry::FieldNames(std::string_view typeName) const {
  std::vector<std::string> names;
  const auto found = types_.find(typeName);
  // An unknown type gives an empty list here, where Find would throw.
  if (found == types_.end()) return names;
  for (const auto& [name, setter] : found->second.fields) names.push_back(name);
  return names;
}

void ComponentRegistry::AddType(const std::string& typeName, Factory factory, Getter getter,
                                AllGetter allGetter, bool hostOnly) {
  // A second registration is a mistake in the program, not in a document, so it is a logic_error;
  // the first one stays.
  if (!types_
           .emplace(typeName,
                    Type{std::move(factory), std::move(getter), std::move(allGetter), {}, hostOnly})
           .second)
    throw std::logic_error("component type '" + typeName + "' is registered twice");
}

void ComponentRegistry::AddField(const std::string& typeName, std::string field,
                                 FieldSetter setter) {
  // The type must be there already, or at() throws std::out_of_range. A field added twice keeps
  // the later setter.
  types_.at(typeName).fields.insert_or_assign(std::move(field), std::move(setter));
}

const ComponentRegistry::Type& ComponentRegistry::Find(std::string_view typeName) const {
  const auto found = types_.find(typeName);
  if (found == types_.end()) {
    throw DocumentError("unknown component type \"" + std::string(typeName) + "\"" +
                        DidYouMean(typeName, TypeNames()));
  }
  return found->second;
}

}  // namespace engine
