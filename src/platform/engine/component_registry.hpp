#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

// Vector3 fields are written as [x, y, z] or {"x": .., "y": .., "z": ..} (missing members 0).
void from_json(const nlohmann::json& json, Vector3& value);

// The document being read, for fields that name other objects of it.
class DocumentContext {
 public:
  explicit DocumentContext(GameObject& root) : root_(root) {}
  // The object at a path of child names from the document's root object ("" is the root).
  GameObject* Find(std::string_view path) const;
  // The path of an object of the document, from the root's own name: "UIRoot/Panel/Title".
  std::string PathOf(const GameObject& object) const;

 private:
  GameObject& root_;
};

// Component types by the name documents use, each with a factory and the setters of the fields a
// document may give. A subsystem registers its types once, e.g.
//
//   registry.Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)
//       .Field("axis", &Spinner::axis)
//       .Reference("target", &Spinner::target);   // engine::WeakRef<GameObject or component>
//
// A member field takes any value nlohmann::json converts to its type; a setter function can take
// anything else. A reference field is written {"ref": "Child/Grandchild"}, a path from the
// document's root object ("" for the root itself), and names that object or, for a component
// type, the first such component on it. Fields are set once the whole document's objects exist.
class ComponentRegistry {
 public:
  using FieldSetter =
      std::function<void(Component&, const nlohmann::json&, const DocumentContext&)>;

  template <class T>
  class TypeEntry {
   public:
    template <class M>
    TypeEntry& Field(std::string name, M T::*member) {
      return Field(std::move(name), [member](T& component, const nlohmann::json& value) {
        component.*member = value.get<M>();
      });
    }
    TypeEntry& Field(std::string name, std::function<void(T&, const nlohmann::json&)> setter) {
      registry_.AddField(
          typeName_, std::move(name),
          [setter = std::move(setter)](Component& component, const nlohmann::json& value,
                                       const DocumentContext&) {
            setter(static_cast<T&>(component), value);
          });
      return *this;
    }
    // A setter that also resolves references to objects of the document.
    TypeEntry& Field(
        std::string name,
        std::function<void(T&, const nlohmann::json&, const DocumentContext&)> setter) {
      registry_.AddField(
          typeName_, std::move(name),
          [setter = std::move(setter)](Component& component, const nlohmann::json& value,
                                       const DocumentContext& document) {
            setter(static_cast<T&>(component), value, document);
          });
      return *this;
    }
    template <class U>
    TypeEntry& Reference(std::string name, WeakRef<U> T::*member) {
      registry_.AddField(typeName_, std::move(name),
                         [member](Component& component, const nlohmann::json& value,
                                  const DocumentContext& document) {
                           static_cast<T&>(component).*member =
                               ResolveReference<U>(value, document);
                         });
      return *this;
    }

   private:
    friend class ComponentRegistry;
    TypeEntry(ComponentRegistry& registry, std::string typeName)
        : registry_(registry), typeName_(std::move(typeName)) {}
    ComponentRegistry& registry_;
    std::string typeName_;
  };

  // Who asks for a component: the host itself (its scenes, its code), or content that came
  // from outside (scripts, templates from downloaded bundles).
  enum class Origin { Host, Content };

  // Throws std::logic_error when the name is taken. A type that declares
  // `static constexpr bool kHostOwnComponent = true` (the host keeps one of it and owns what
  // it runs) is added only by the host.
  template <class T>
  TypeEntry<T> Register(std::string typeName) {
    bool hostOnly = false;
    if constexpr (requires { T::kHostOwnComponent; }) hostOnly = T::kHostOwnComponent;
    if constexpr (std::is_same_v<T, Transform>) {
      // Every object has its one transform already: an entry for it gives that one its fields.
      AddType(
          typeName, [](GameObject& object) -> Component& { return object.transform(); },
          [](const GameObject& object) -> Component* { return &object.transform(); },
          [](const GameObject& object) { return std::vector<Component*>{&object.transform()}; },
          hostOnly);
    } else {
      AddType(
          typeName, [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
          [](const GameObject& object) -> Component* { return object.GetComponent<T>(); },
          [](const GameObject& object) {
            const std::vector<T*> found = object.GetComponents<T>();
            return std::vector<Component*>(found.begin(), found.end());
          },
          hostOnly);
    }
    return TypeEntry<T>(*this, std::move(typeName));
  }

  bool Contains(std::string_view typeName) const;
  // Every registered type name, and the field names of one type (none for an unknown type), in
  // name order: what a mistyped name is compared with.
  std::vector<std::string> TypeNames() const;
  std::vector<std::string> FieldNames(std::string_view typeName) const;
  // Adds a component of the named type; throws DocumentError for an unknown type, and for one
  // of the host's own types when content asks.
  Component& Add(GameObject& object, std::string_view typeName, Origin origin = Origin::Host) const;
  // The object's first live component of the named type (or of a type derived from it), or
  // null; throws DocumentError for an unknown type.
  Component* Get(const GameObject& object, std::string_view typeName) const;
  // Every such component of the object, in the order they were added.
  std::vector<Component*> GetAll(const GameObject& object, std::string_view typeName) const;
  // Throws DocumentError for an unknown field or a value its setter refuses.
  void SetField(Component& component, std::string_view typeName, std::string_view field,
                const nlohmann::json& value, const DocumentContext& document) const;

  // The object a reference field names; throws DocumentError for a malformed reference, a path
  // with no object, or an object without the component.
  static GameObject& ResolveObject(const nlohmann::json& value, const DocumentContext& document);
  template <class U>
  static U* ResolveReference(const nlohmann::json& value, const DocumentContext& document);

 private:
  using Factory = std::function<Component&(GameObject&)>;
  using Getter = std::function<Component*(const GameObject&)>;
  using AllGetter = std::function<std::vector<Component*>(const GameObject&)>;
  struct Type {
    Factory factory;
    Getter getter;
    AllGetter allGetter;
    std::map<std::string, FieldSetter, std::less<>> fields;
    bool hostOnly = false;
  };
  [[noreturn]] static void MissingComponent(const GameObject& target);
  void AddType(const std::string& typeName, Factory factory, Getter getter, AllGetter allGetter,
               bool hostOnly);
  void AddField(const std::string& typeName, std::string field, FieldSetter setter);
  const Type& Find(std::string_view typeName) const;

  std::map<std::string, Type, std::less<>> types_;
};

template <class U>
U* ComponentRegistry::ResolveReference(const nlohmann::json& value,
                                       const DocumentContext& document) {
  if (value.is_null()) return nullptr;
  GameObject& target = ResolveObject(value, document);
  if constexpr (std::is_same_v<U, GameObject>) {
    return &target;
  } else {
    U* found = target.GetComponent<U>();
    if (found == nullptr) MissingComponent(target);
    return found;
  }
}

}  // namespace engine
