/*
 * Stores only local values and the parent and child links; world values are worked out on each
 * call by walking up the parents, so moving a parent needs no update below it. Reading and setting
 * a world position choose between plain scale-and-offset and matrices by the same test on the
 * parent, so both follow the same rule. A link exists on both sides, in parent_ and in the
 * parent's children_, and the two must change together.
 */
#include "platform/engine/transform.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.hpp"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Returning here also keeps the place among the siblings, which detaching and adding again would
  // move to the end.
  if (parent == parent_) return;
  if (!IsAlive() || (parent != nullptr && !parent->IsAlive()))
    throw std::logic_error("SetParent on a destroyed object");
  // IsChildOf counts the transform itself, so it cannot become its own parent either. A loop in
  // the links would make the walks up the parents endless.
  if (parent != nullptr && parent->IsChildOf(*this))
    throw std::invalid_argument("SetParent: '" + parent->gameObject().name() + "' is below '" +
                                gameObject().name() + "'");
  // Read while the old parent is still linked; after Detach these would give other values.
  const Vector3 worldPosition = position();
  const Vector3 worldScale = lossyScale();
  const Quaternion worldRotation = rotation();
  const bool wasActive = gameObject().activeInHierarchy();

  Detach();
  parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(this);
    engine().world().MoveToScene(gameObject(), parent->gameObject().scene());
  }
  if (worldPositionStays) {
    set_rotation(worldRotation);
    set_position(worldPosition);
    // The division undoes lossyScale's product: world scale 6 under a parent of scale 2 needs a
    // local 3.
    localScale_ =
        parent != nullptr ? Vector3::Divide(worldScale, parent->lossyScale()) : worldScale;
  }
  // A new parent can switch the object on or off in the hierarchy; the world refreshes the tree
  // only when that changed.
  if (wasActive != gameObject().activeInHierarchy()) engine().world().RefreshTree(gameObject());
}

Transform& Transform::root() noexcept {
  Transform* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return *top;
}

Transform& Transform::GetChild(std::size_t index) const {
  if (index >= children_.size()) throw std::out_of_range("Transform::GetChild: no such child");
  return *children_[index];
}

int Transform::GetSiblingIndex() const noexcept {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) noexcept {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  const auto last = static_cast<int>(siblings.size()) - 1;
  // The parent holds at least this child, so last is not below 0 and the bounds are valid.
  const int to = std::clamp(index, 0, last);
  const int from = GetSiblingIndex();
  const auto at = [&](int i) { return siblings.begin() + i; };
  if (from < to) {
    // Moves one entry and shifts those between: in A B C D, from 0 to 2 gives B C A D.
    std::rotate(at(from), at(from + 1), at(to + 1));
  } else if (to < from) {
    // The same the other way: in A B C D, from 3 to 1 gives A D B C.
    std::rotate(at(to), at(from), at(from + 1));
  }
}

void Transform::SetAsLastSibling() noexcept {
  if (parent_ != nullptr) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// Goes down one level per name, taking the first living child that matches, and does not go back:
// if two children are called A and only the second holds B, "A/B" gives null. An empty path gives
// this transform.
Transform* Transform::Find(std::string_view path) {
  Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const auto& kids = current->children_;
    const auto found = std::find_if(kids.begin(), kids.end(), [name](const Transform* child) {
      return child->IsAlive() && child->gameObject().name() == name;
    });
    if (found == kids.end()) return nullptr;
    current = *found;
  }
  return current;
}

bool Transform::IsChildOf(const Transform& other) const noexcept {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Vector3 Transform::position() const noexcept {
  if (parent_ == nullptr) return localPosition_;
  // Without turns the line below suffices: a parent at x 10 with scale 2 puts local x 3 at 16, and
  // set_position gets 3 back as (16 - 10) / 2.
  if (parent_->TurnedInHierarchy()) return parent_->TransformPoint(localPosition_);
  return parent_->position() + Vector3::Scale(parent_->lossyScale(), localPosition_);
}

void Transform::set_position(Vector3 world) noexcept {
  if (parent_ == nullptr) {
    localPosition_ = world;
  } else if (parent_->TurnedInHierarchy()) {
    localPosition_ = parent_->InverseTransformPoint(world);
  } else {
    localPosition_ = Vector3::Divide(world - parent_->position(), parent_->lossyScale());
  }
}

Vector3 Transform::lossyScale() const noexcept {
  return parent_ == nullptr ? localScale_ : Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::set_localRotation(Quaternion value) noexcept {
  // The other rotation setters and both Rotate methods end here, so normalising happens in one
  // place.
  localRotation_ = Quaternion::Normalize(value);
}

Quaternion Transform::rotation() const noexcept {
  // The parent's turn stands on the left, so the local one applies first; swapping the factors
  // gives another rotation.
  return parent_ == nullptr ? localRotation_ : parent_->rotation() * localRotation_;
}

void Transform::set_rotation(Quaternion world) noexcept {
  // Solves world = parent * local for local, hence the inverse on the left.
  set_localRotation(parent_ == nullptr ? world : Quaternion::Inverse(parent_->rotation()) * world);
}

void Transform::set_localEulerAngles(Vector3 degrees) noexcept {
  set_localRotation(Quaternion::Euler(degrees));
}

void Transform::set_eulerAngles(Vector3 degrees) noexcept {
  set_rotation(Quaternion::Euler(degrees));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) noexcept {
  const Quaternion turn = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self) {
    // On the right, the turn is about the object's own axes; on the left, as below, about the
    // world's.
    set_localRotation(localRotation_ * turn);
  } else {
    set_rotation(turn * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) noexcept {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    set_localRotation(localRotation_ * turn);
  } else {
    set_rotation(turn * rotation());
  }
}

Matrix4x4 Transform::localToWorldMatrix() const noexcept {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ == nullptr ? local : parent_->localToWorldMatrix() * local;
}

Vector3 Transform::TransformPoint(Vector3 local) const noexcept {
  return localToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const noexcept {
  return worldToLocalMatrix().MultiplyPoint3x4(world);
}

// The position methods ask this of the parent, as a transform's own rotation does not move its own
// origin.
bool Transform::TurnedInHierarchy() const noexcept {
  for (const Transform* at = this; at != nullptr; at = at->parent_) {
    if (!at->localRotation_.isIdentity()) return true;
  }
  return false;
}

void Transform::Detach() noexcept {
  if (parent_ == nullptr) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

}  // namespace engine
