#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

// Place of a game object in the hierarchy: its parent, its children in order, a local position
// and a local scale. World values follow the parents (no rotation: the host does not need it).
// Every game object has exactly one, made with it; it cannot be destroyed on its own.
class Transform final : public Component {
 public:
  Transform* parent() const noexcept { return parent_; }
  // Moves this transform under `parent` (null: make it a root of its scene). With
  // worldPositionStays the world position and scale are kept, otherwise the local ones.
  // Throws std::invalid_argument for a parent below this transform, and std::logic_error when
  // either side is destroyed.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root() noexcept;

  std::size_t childCount() const noexcept { return children_.size(); }
  Transform& GetChild(std::size_t index) const;
  const std::vector<Transform*>& children() const noexcept { return children_; }
  int GetSiblingIndex() const noexcept;
  // Moves this transform to `index` among its parent's children, clamped to the first and the
  // last place (later siblings draw over earlier ones). Roots keep no order here: on a root it
  // does nothing.
  void SetSiblingIndex(int index) noexcept;
  void SetAsFirstSibling() noexcept { SetSiblingIndex(0); }
  void SetAsLastSibling() noexcept;
  // A descendant by a path of child names separated by '/', or null.
  Transform* Find(std::string_view path);
  // True when `other` is this transform or one of its ancestors.
  bool IsChildOf(const Transform& other) const noexcept;

  Vector3 localPosition() const noexcept { return localPosition_; }
  void set_localPosition(Vector3 value) noexcept { localPosition_ = value; }
  Vector3 localScale() const noexcept { return localScale_; }
  void set_localScale(Vector3 value) noexcept { localScale_ = value; }
  Vector3 position() const noexcept;
  void set_position(Vector3 world) noexcept;
  Vector3 lossyScale() const noexcept;

 private:
  friend class World;
  void Detach() noexcept;

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace engine
