#include "platform/engine/document_reader.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/document_error.hpp"
#include "platform/engine/world.hpp"

namespace engine {
namespace {

using nlohmann::json;

void Expect(bool condition, const std::string& path, const std::string& what) {
  if (!condition) throw DocumentError("object '" + path + "': " + what);
}

void CheckMembers(const json& node, const std::string& path) {
  Expect(node.is_object(), path, "an object node must be a JSON object");
  constexpr std::array<std::string_view, 4> known{"name", "active", "components", "children"};
  for (const auto& [key, value] : node.items()) {
    Expect(std::find(known.begin(), known.end(), key) != known.end(), path,
           "unknown member '" + key + "'");
  }
  Expect(!node.contains("name") || node["name"].is_string(), path, "'name' must be a string");
  Expect(!node.contains("active") || node["active"].is_boolean(), path,
         "'active' must be true or false");
  Expect(!node.contains("components") || node["components"].is_array(), path,
         "'components' must be an array");
  Expect(!node.contains("children") || node["children"].is_array(), path,
         "'children' must be an array");
}

std::string NameOf(const json& node) {
  return node.is_object() && node.contains("name") && node["name"].is_string()
             ? node["name"].get<std::string>()
             : std::string("GameObject");
}

}  // namespace

DocumentReader::Built DocumentReader::Read(const json& node, Transform* parent, Scene& scene) {
  const std::string path = NameOf(node);
  CheckMembers(node, path);
  GameObject& root = world_.Create(path, scene, false);
  try {
    if (parent != nullptr) root.transform().SetParent(parent, false);
    pending_.clear();
    ReadInto(root, node, path);
    SetPendingFields(root);
  } catch (...) {
    pending_.clear();
    world_.DestroyImmediate(root);
    throw;
  }
  return {&root, node.value("active", true)};
}

const json& DocumentReader::SceneRoots(const json& document) {
  static const json none = json::array();
  const std::string path = NameOf(document);
  CheckMembers(document, path);
  Expect(!document.contains("components") || document["components"].empty(), path,
         "a scene node has no components");
  return document.contains("children") ? document["children"] : none;
}

void DocumentReader::ReadInto(GameObject& object, const json& node, const std::string& path) {
  if (node.contains("components")) {
    for (const json& entry : node["components"]) {
      Expect(entry.is_object() && entry.contains("type") && entry["type"].is_string(), path,
             "a component needs a \"type\" name");
      const auto type = entry["type"].get<std::string>();
      const bool hasFields = entry.contains("fields");
      Expect(!hasFields || entry["fields"].is_object(), path,
             "'fields' of '" + type + "' must be an object");
      try {
        Component& component = registry_.Add(object, type);
        if (hasFields) pending_.push_back({&component, type, &entry["fields"], path});
      } catch (const DocumentError& e) {
        throw DocumentError("object '" + path + "': " + e.what());
      }
    }
  }
  if (node.contains("children")) {
    for (const json& child : node["children"]) MakeChild(child, object, path);
  }
}

void DocumentReader::SetPendingFields(GameObject& root) {
  const DocumentContext document(root);
  for (const auto& entry : pending_) {
    try {
      for (const auto& [field, value] : entry.fields->items())
        registry_.SetField(*entry.component, entry.type, field, value, document);
    } catch (const DocumentError& e) {
      throw DocumentError("object '" + entry.path + "': " + e.what());
    }
  }
  pending_.clear();
}

GameObject& DocumentReader::MakeChild(const json& node, GameObject& parent,
                                      const std::string& path) {
  const std::string childPath = path + "/" + NameOf(node);
  CheckMembers(node, childPath);
  GameObject& child = world_.Create(NameOf(node), parent.scene(), node.value("active", true));
  child.transform().SetParent(&parent.transform(), false);
  ReadInto(child, node, childPath);
  return child;
}

}  // namespace engine
