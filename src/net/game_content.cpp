/*
 * Keeps the request pool's owner alive across scene loads and passes frame updates and the quit
 * event to a pool built on first use.
 */
#include "net/game_content.hpp"

#include "platform/engine/game_object.hpp"
#include "platform/engine/transform.hpp"

namespace zemra {

void GameContent::Init() { KeepAcrossScenes(); }

GameContent* GameContent::Shared() {
  GameContent* instance = Instance();
  if (instance != nullptr) instance->KeepAcrossScenes();
  return instance;
}

void GameContent::KeepAcrossScenes() {
  if (&gameObject().scene() == &engine().survivorScene()) return;
  // DontDestroyOnLoad works on root objects, so the parent has to go first.
  transform().SetParent(nullptr);
  engine().DontDestroyOnLoad(gameObject());
}

net::HttpPool& GameContent::httpPool() {
  if (!httpPool_) httpPool_ = std::make_unique<net::HttpPool>();
  return *httpPool_;
}

void GameContent::Update() { httpPool().Update(); }

void GameContent::OnApplicationQuit() { httpPool().OnApplicationQuit(); }

}  // namespace zemra
