#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class ComponentRegistry;
class GameObject;
class Scene;
class Transform;
class World;

// Reads the one document format of scenes and object templates:
//
//   { "name": "Root", "active": true,
//     "components": [ { "type": "TypeName", "fields": { ... } } ],
//     "children": [ <object>, ... ] }
//
// Every member is optional ("name" defaults to "GameObject", "active" to true). A scene document
// is a node whose children are the scene's root objects and which has no components. Unknown
// members, types and fields are errors (DocumentError naming the object path).
class DocumentReader {
 public:
  struct Built {
    GameObject* root;
    bool active;  // what the document asks of the root
  };

  DocumentReader(World& world, const ComponentRegistry& registry)
      : world_(world), registry_(registry) {}

  // Makes the tree with its root inactive, so no handler runs before every field is set; the
  // caller then activates the root as the document asks. On an error nothing is left behind.
  Built Read(const nlohmann::json& node, Transform* parent, Scene& scene);
  // Checks a scene document's own node; its children are then read one by one.
  static const nlohmann::json& SceneRoots(const nlohmann::json& document);

 private:
  // A component's fields, set once every object of the document exists.
  struct PendingFields {
    Component* component;
    std::string type;
    const nlohmann::json* fields;
    std::string path;
  };

  void ReadInto(GameObject& object, const nlohmann::json& node, const std::string& path);
  void SetPendingFields(GameObject& root);
  GameObject& MakeChild(const nlohmann::json& node, GameObject& parent, const std::string& path);

  World& world_;
  const ComponentRegistry& registry_;
  std::vector<PendingFields> pending_;
};

}  // namespace engine
