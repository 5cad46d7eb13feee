#pragma once

#include <memory>

#include "core/mono_singleton.hpp"
#include "net/http_pool.hpp"

namespace zemra {

// Owns the HTTP request pool, pumps it each frame and disposes its tasks when the application
// exits; kept across scene loads.
class GameContent : public MonoSingleton<GameContent> {
 public:
  // The instance, made on demand, and moved out of the scene (and from under "Boot", whose
  // children go with a scene load) so that it lives across scene loads; null without an engine.
  static GameContent* Shared();

  net::HttpPool& httpPool();

  void Update() override;
  void OnApplicationQuit() override;

 protected:
  void Init() override;

 private:
  void KeepAcrossScenes();

  std::unique_ptr<net::HttpPool> httpPool_;
};

}  // namespace zemra
