#pragma once

#include <string>
#include <typeinfo>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/object.hpp"

// The name a type's on-demand object gets: the class name without namespaces.
std::string SingletonTypeName(const std::type_info& type);

// The object that groups singleton instances made on demand. It is an ordinary scene object:
// a scene load removes it with its children, and the next request makes it again.
inline constexpr const char* kSingletonBootName = "Boot";

// The base of components the application keeps one of per type. The registered instance is
// per concrete type T and reads as none once its object is destroyed.
//
// A subclass either keeps the base creation handler (Awake): the first instance registers
// itself and runs Init, later ones destroy their own object; or it overrides Awake with its
// own handler, and is then registered by the first Instance() request, which finds it.
// Subclasses that override OnDestroy call MonoSingleton<T>::OnDestroy first.
template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  // Only the host adds these: a script or a downloaded template adding a second one would run
  // another copy of what the host keeps one of (a script host would start another runtime).
  static constexpr bool kHostOwnComponent = true;

  // The registered instance; found among the active components of the loaded scenes, or made
  // as a child of "Boot" when there is none. Needs a live engine.
  static T* Instance();
  // The registered instance, or the first active one found in the loaded scenes (which is then
  // registered); null when there is none. Never makes one.
  static T* FindInstance();
  // An instance is registered and alive; never makes one.
  static bool HasInstance() noexcept { return Registered().Get() != nullptr; }

  // Dispose, unregister (whatever instance was registered) and destroy this object.
  void DestroySelf();

 protected:
  virtual void Init() {}
  virtual void Dispose() {}

  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::WeakRef<T>& Registered() noexcept {
    static engine::WeakRef<T> instance;
    return instance;
  }
};

template <class T>
T* MonoSingleton<T>::FindInstance() {
  auto& registered = Registered();
  if (T* current = registered.Get()) return current;
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return nullptr;
  registered = engine->FindObjectOfType<T>();
  return registered.Get();
}

template <class T>
T* MonoSingleton<T>::Instance() {
  if (T* found = FindInstance()) return found;
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return nullptr;
  auto& registered = Registered();

  engine::GameObject& holder = engine->CreateGameObject(SingletonTypeName(typeid(T)));
  T& made = holder.AddComponent<T>();
  registered = &made;
  engine::GameObject* boot = engine->Find(kSingletonBootName);
  if (boot == nullptr) boot = &engine->CreateGameObject(kSingletonBootName);
  holder.transform().SetParent(&boot->transform());
  return registered.Get();
}

template <class T>
void MonoSingleton<T>::DestroySelf() {
  Dispose();
  Registered() = nullptr;
  engine().Destroy(&gameObject());
}

template <class T>
void MonoSingleton<T>::Awake() {
  auto& registered = Registered();
  if (registered.Get() != nullptr) {
    engine().Destroy(&gameObject());
    return;
  }
  registered = static_cast<T*>(this);
  Init();
}

template <class T>
void MonoSingleton<T>::OnDestroy() {
  // This object already reads as destroyed, so a registration of it reads as none and is
  // dropped here; another live instance stays registered.
  auto& registered = Registered();
  if (!registered) registered = nullptr;
}
