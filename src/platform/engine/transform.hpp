#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/quaternion.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

// What a rotation given as angles is measured in: the world's axes or the object's own.
enum class Space { World, Self };

// Place of a game object in the hierarchy: its parent, its children in order, a local position,
// rotation and scale (scaled, then turned, then moved within the parent). World values follow the
// parents. A hierarchy with no rotation anywhere takes the plain scale-and-offset path, so what
// never turns costs and computes exactly what it did before rotations existed.
// Every game object has exactly one, made with it; it cannot be destroyed on its own.
class Transform final : public Component {
 public:
  Transform* parent() const noexcept { return parent_; }
  // Moves this transform under `parent` (null: make it a root of its scene). With
  // worldPositionStays the world position, rotation and scale are kept, otherwise the local ones.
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
  // The product of the local scales up the hierarchy: exact unless a turned parent has an
  // uneven scale (then the world shape is skewed and no three factors describe it).
  Vector3 lossyScale() const noexcept;

  // Rotations are kept normalised; one that is zero or not finite is taken as the identity.
  Quaternion localRotation() const noexcept { return localRotation_; }
  void set_localRotation(Quaternion value) noexcept;
  Quaternion rotation() const noexcept;
  void set_rotation(Quaternion world) noexcept;
  // Degrees, each in [0, 360).
  Vector3 localEulerAngles() const noexcept { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 degrees) noexcept;
  Vector3 eulerAngles() const noexcept { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 degrees) noexcept;
  // Turns by these angles (z, then x, then y) about the object's own axes or the world's.
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self) noexcept;
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self) noexcept;

  // The object's own axes in world space: +z, +y and +x turned by its rotation.
  Vector3 forward() const noexcept { return rotation() * Vector3{0, 0, 1}; }
  Vector3 up() const noexcept { return rotation() * Vector3{0, 1, 0}; }
  Vector3 right() const noexcept { return rotation() * Vector3{1, 0, 0}; }

  Matrix4x4 localToWorldMatrix() const noexcept;
  // A transform scaled to nothing maps everything to its position; its inverse is the identity.
  Matrix4x4 worldToLocalMatrix() const noexcept { return localToWorldMatrix().inverse(); }
  // Points are moved, turned and scaled; directions only turned; vectors turned and scaled.
  Vector3 TransformPoint(Vector3 local) const noexcept;
  Vector3 InverseTransformPoint(Vector3 world) const noexcept;
  Vector3 TransformDirection(Vector3 local) const noexcept { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const noexcept {
    return Quaternion::Inverse(rotation()) * world;
  }
  Vector3 TransformVector(Vector3 local) const noexcept {
    return localToWorldMatrix().MultiplyVector(local);
  }

 private:
  friend class World;
  void Detach() noexcept;
  // True when this transform or one above it is turned.
  bool TurnedInHierarchy() const noexcept;

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Vector3 localScale_ = Vector3::One();
  Quaternion localRotation_;
};

}  // namespace engine
