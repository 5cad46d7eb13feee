#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/document_error.hpp"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;
class World;

// Reads the one document format of scenes and object templates:
//
//   { "name": "Root", "active": true, "tag": "MainCamera",
//     "components": [ { "type": "TypeName", "fields": { ... } } ],
//     "children": [ <object>, ... ] }
//
// Every member is optional ("name" defaults to "GameObject", "active" to true, "tag" to
// "Untagged"). A scene document
// is a node whose children are the scene's root objects and which has no components. Unknown
// members, types and fields are errors (DocumentError naming the object path), and so is a tree
// nested deeper than kMaxDepth objects: templates come from downloaded bundles, and the reader
// and the hierarchy's own walks recurse once per level.
class DocumentReader {
 public:
  static constexpr int kMaxDepth = 128;

  struct Built {
    GameObject* root;
    bool active;  // what the document asks of the root
  };

  // Templates arrive in downloaded bundles: read with Origin::Content, they cannot carry the
  // host's own components; scenes ship with the application.
  DocumentReader(World& world, const ComponentRegistry& registry,
                 ComponentRegistry::Origin origin = ComponentRegistry::Origin::Host)
      : world_(world), registry_(registry), origin_(origin) {}

  // Makes the tree with its root inactive, so no handler runs before every field is set; the
  // caller then activates the root as the document asks. On an error nothing is left behind.
  Built Read(const nlohmann::json& node, Transform* parent, Scene& scene);
  // Reads the document as Read does, but goes on past each problem (leaving out the member,
  // component or field at fault) and returns every one; nothing is left behind. No handler of
  // the components runs.
  std::vector<DocumentError> Check(const nlohmann::json& node, Scene& scene);
  // Checks a scene document's own node; its children are then read one by one.
  static const nlohmann::json& SceneRoots(const nlohmann::json& document);

 private:
  // A component's fields, set once every object of the document exists.
  struct PendingFields {
    Component* component;
    std::string type;
    const nlohmann::json* fields;
  };

  // Throws the problem, or keeps it when checking.
  void Report(const DocumentError& problem);
  void ReadInto(GameObject& object, const nlohmann::json& node, int depth);
  void SetPendingFields(GameObject& root);
  void MakeChild(const nlohmann::json& node, GameObject& parent, int depth);
  // The names from the document's root down to object, joined by '/': made only for an error
  // message, so that reading costs nothing per level.
  std::string PathOf(const GameObject& object) const;

  World& world_;
  const ComponentRegistry& registry_;
  ComponentRegistry::Origin origin_;
  std::vector<PendingFields> pending_;
  const GameObject* root_ = nullptr;
  std::vector<DocumentError>* problems_ = nullptr;  // set while checking
};

}  // namespace engine
