#include "net/game_content.hpp"

namespace zemra {

void GameContent::Init() { engine().DontDestroyOnLoad(gameObject()); }

net::HttpPool& GameContent::httpPool() {
  if (!httpPool_) httpPool_ = std::make_unique<net::HttpPool>();
  return *httpPool_;
}

void GameContent::Update() { httpPool().Update(); }

void GameContent::OnApplicationQuit() { httpPool().OnApplicationQuit(); }

}  // namespace zemra
