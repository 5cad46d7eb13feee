#pragma once

#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every weak reference to it; outlives the object.
struct ObjectAnchor {
  Object* object = nullptr;
  bool destroyed = false;
};
}  // namespace detail

// Base of every engine object. An object is marked destroyed the moment Destroy is asked for
// (weak references read as null at once); its owner tears it down later.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const noexcept { return instanceId_; }
  const std::string& name() const noexcept { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // False once the object has been destroyed (or asked to be).
  bool IsAlive() const noexcept { return !anchor_->destroyed; }

  const std::shared_ptr<detail::ObjectAnchor>& anchor() const noexcept { return anchor_; }

 protected:
  void MarkDestroyed() noexcept { anchor_->destroyed = true; }

 private:
  int instanceId_;
  std::string name_;
  std::shared_ptr<detail::ObjectAnchor> anchor_;
};

// A non-owning reference that reads as null once its object is destroyed or freed.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  WeakRef(T* object)          // NOLINT(google-explicit-constructor)
      : anchor_(object != nullptr ? object->anchor() : nullptr), object_(object) {}

  template <class U>
  requires std::is_convertible_v<U*, T*> WeakRef(
      const WeakRef<U>& other)  // NOLINT(google-explicit-constructor)
      : WeakRef(static_cast<T*>(other.Get())) {}

  T* Get() const noexcept {
    return anchor_ != nullptr && !anchor_->destroyed && anchor_->object != nullptr ? object_
                                                                                   : nullptr;
  }
  T* operator->() const noexcept { return Get(); }
  T& operator*() const noexcept { return *Get(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return Get() == nullptr; }
  friend bool operator==(const WeakRef& a, const WeakRef& b) noexcept { return a.Get() == b.Get(); }

 private:
  std::shared_ptr<detail::ObjectAnchor> anchor_;
  T* object_ = nullptr;
};

}  // namespace engine
