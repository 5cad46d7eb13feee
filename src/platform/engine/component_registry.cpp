#include "platform/engine/component_registry.hpp"

#include <stdexcept>

#include "platform/engine/document_error.hpp"

namespace engine {

void from_json(const nlohmann::json& json, Vector3& value) {
  if (json.is_array()) {
    if (json.size() != 3) throw DocumentError("a Vector3 array needs three numbers");
    value = {json[0].get<float>(), json[1].get<float>(), json[2].get<float>()};
  } else if (json.is_object()) {
    value = {json.value("x", 0.0F), json.value("y", 0.0F), json.value("z", 0.0F)};
  } else {
    throw DocumentError("a Vector3 is an array [x, y, z] or an object {x, y, z}");
  }
}

bool ComponentRegistry::Contains(std::string_view typeName) const {
  return types_.find(typeName) != types_.end();
}

Component& ComponentRegistry::Add(GameObject& object, std::string_view typeName,
                                  Origin origin) const {
  const Type& type = Find(typeName);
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

GameObject* DocumentContext::Find(std::string_view path) const {
  if (path.empty()) return &root_;
  Transform* found = root_.transform().Find(path);
  return found != nullptr ? &found->gameObject() : nullptr;
}

GameObject& ComponentRegistry::ResolveObject(const nlohmann::json& value,
                                             const DocumentContext& document) {
  if (!value.is_object() || value.size() != 1 || !value.contains("ref") ||
      !value["ref"].is_string())
    throw DocumentError("a reference is written {\"ref\": \"path/of/object\"}");
  const auto path = value["ref"].get<std::string>();
  GameObject* target = document.Find(path);
  if (target == nullptr) throw DocumentError("no object at '" + path + "' in this document");
  return *target;
}

void ComponentRegistry::MissingComponent(const GameObject& target) {
  throw DocumentError("object '" + target.name() + "' has no component of the referenced type");
}

void ComponentRegistry::SetField(Component& component, std::string_view typeName,
                                 std::string_view field, const nlohmann::json& value,
                                 const DocumentContext& document) const {
  const Type& type = Find(typeName);
  const auto setter = type.fields.find(field);
  if (setter == type.fields.end())
    throw DocumentError("unknown field '" + std::string(field) + "' of component type '" +
                        std::string(typeName) + "'");
  try {
    setter->second(component, value, document);
  } catch (const std::exception& e) {
    throw DocumentError("field '" + std::string(field) + "' of component type '" +
                        std::string(typeName) + "': " + e.what());
  }
}

void ComponentRegistry::AddType(const std::string& typeName, Factory factory, Getter getter,
                                bool hostOnly) {
  if (!types_.emplace(typeName, Type{std::move(factory), std::move(getter), {}, hostOnly}).second)
    throw std::logic_error("component type '" + typeName + "' is registered twice");
}

void ComponentRegistry::AddField(const std::string& typeName, std::string field,
                                 FieldSetter setter) {
  types_.at(typeName).fields.insert_or_assign(std::move(field), std::move(setter));
}

const ComponentRegistry::Type& ComponentRegistry::Find(std::string_view typeName) const {
  const auto found = types_.find(typeName);
  if (found == types_.end())
    throw DocumentError("unknown component type '" + std::string(typeName) + "'");
  return found->second;
}

}  // namespace engine
