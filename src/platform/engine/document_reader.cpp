#include "platform/engine/document_reader.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/document_error.hpp"
#include "platform/engine/world.hpp"

namespace engine {
namespace {

using nlohmann::json;

// A problem of an object's own members, or of one of its components.
DocumentError At(const std::string& path, const std::string& what) {
  return DocumentError(DocumentError::Place{path, "", ""}, what);
}
DocumentError Placed(const std::string& path, const DocumentError& error) {
  DocumentError::Place place = error.place();
  place.objectPath = path;
  return {std::move(place), error.reason()};
}

// What is wrong with a node's own members; empty when nothing is.
std::string MemberProblem(const json& node) {
  if (!node.is_object()) return "an object node must be a JSON object";
  constexpr std::array<std::string_view, 5> known{"name", "active", "tag", "components",
                                                  "children"};
  for (const auto& [key, value] : node.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return "unknown member \"" + key + "\"";
    }
  }
  if (node.contains("name") && !node["name"].is_string()) return "'name' must be a string";
  if (node.contains("tag") && !node["tag"].is_string()) return "'tag' must be a string";
  if (node.contains("active") && !node["active"].is_boolean()) {
    return "'active' must be true or false";
  }
  if (node.contains("components") && !node["components"].is_array()) {
    return "'components' must be an array";
  }
  if (node.contains("children") && !node["children"].is_array()) {
    return "'children' must be an array";
  }
  return {};
}

// Called before MemberProblem has accepted the node, so it falls back to the default name for a
// non-object or a non-string name instead of throwing.
std::string NameOf(const json& node) {
  return node.is_object() && node.contains("name") && node["name"].is_string()
             ? node["name"].get<std::string>()
             : std::string("GameObject");
}

}  // namespace

DocumentReader::Built DocumentReader::Read(const json& node, Transform* parent, Scene& scene) {
  const std::string name = NameOf(node);
  if (auto problem = MemberProblem(node); !problem.empty()) throw At(name, problem);
  GameObject& root = world_.Create(name, scene, false);
  root_ = &root;
  try {
    if (parent != nullptr) root.transform().SetParent(parent, false);
    pending_.clear();
    ReadInto(root, node, 1);
    SetPendingFields(root);
  } catch (...) {
    pending_.clear();
    root_ = nullptr;
    world_.DestroyImmediate(root);
    throw;
  }
  root_ = nullptr;
  return {&root, node.value("active", true)};
}

std::vector<DocumentError> DocumentReader::Check(const json& node, Scene& scene) {
  std::vector<DocumentError> problems;
  problems_ = &problems;
  try {
    const Built built = Read(node, nullptr, scene);
    world_.DestroyImmediate(*built.root);
  } catch (const DocumentError& e) {
    problems.push_back(e);
  }
  problems_ = nullptr;
  return problems;
}

const json& DocumentReader::SceneRoots(const json& document) {
  static const json none = json::array();
  const std::string path = NameOf(document);
  if (auto problem = MemberProblem(document); !problem.empty()) throw At(path, problem);
  if (document.contains("components") && !document["components"].empty()) {
    throw At(path, "a scene node has no components");
  }
  return document.contains("children") ? document["children"] : none;
}

void DocumentReader::Report(const DocumentError& problem) {
  if (problems_ == nullptr) throw problem;
  problems_->push_back(problem);
}

void DocumentReader::ReadInto(GameObject& object, const json& node, int depth) {
  if (const auto tag = node.find("tag"); tag != node.end() && tag->is_string()) {
    object.set_tag(tag->get<std::string>());
  }
  if (node.contains("components")) {
    for (const json& entry : node["components"]) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        Report(At(PathOf(object), "a component needs a \"type\" name"));
        continue;
      }
      const auto type = entry["type"].get<std::string>();
      const bool hasFields = entry.contains("fields");
      if (hasFields && !entry["fields"].is_object()) {
        Report(DocumentError(DocumentError::Place{PathOf(object), type, ""},
                             "\"fields\" must be an object"));
        continue;
      }
      try {
        Component& component = registry_.Add(object, type, origin_);
        if (hasFields) pending_.push_back({&component, type, &entry["fields"]});
      } catch (const DocumentError& e) {
        Report(Placed(PathOf(object), e));
      }
    }
  }
  if (node.contains("children") && !node["children"].empty()) {
    if (depth >= kMaxDepth) {
      // Deeper still is not read even when checking: that is what the limit guards.
      throw At(PathOf(object),
               "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    for (const json& child : node["children"]) MakeChild(child, object, depth + 1);
  }
}

void DocumentReader::SetPendingFields(GameObject& root) {
  const DocumentContext document(root);
  for (const auto& entry : pending_) {
    for (const auto& [field, value] : entry.fields->items()) {
      try {
        registry_.SetField(*entry.component, entry.type, field, value, document);
      } catch (const DocumentError& e) {
        Report(Placed(PathOf(entry.component->gameObject()), e));
      }
    }
  }
  pending_.clear();
}

void DocumentReader::MakeChild(const json& node, GameObject& parent, int depth) {
  if (auto problem = MemberProblem(node); !problem.empty()) {
    Report(At(PathOf(parent) + "/" + NameOf(node), problem));
    return;
  }
  GameObject& child = world_.Create(NameOf(node), parent.scene(), node.value("active", true));
  child.transform().SetParent(&parent.transform(), false);
  ReadInto(child, node, depth);
}

std::string DocumentReader::PathOf(const GameObject& object) const {
  std::vector<const std::string*> names;
  // Collects names from the object upwards and joins them in reverse: Button, Panel, Root becomes
  // "Root/Panel/Button".
  for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
    names.push_back(&at->gameObject().name());
    if (&at->gameObject() == root_) break;
  }
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (name != names.rbegin()) path += '/';
    path += **name;
  }
  return path;
}

}  // namespace engine
