#pragma once

#include <memory>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace bench_support {

// The baseline's "Game" scene: the objects a start needs (the script host's object, the boot
// screen with its background, logo and out-of-version window, the login text, the attribution
// and SDK objects) made directly in code, and the start-up calls their behaviours make before
// the first update, written out by hand: the boot screen's log line, hidden window and background
// check, the login text, and the SDK stand-ins' start (Facebook, Firebase's dependency check,
// AppsFlyer, ThinkingData, Usercentrics).
class PlainGameScene {
 public:
  explicit PlainGameScene(engine::Engine& engine);

  // The script host's object: the owner that a script's "target" names.
  engine::GameObject& host() const { return *host_; }

  // What the scene's behaviours do when it starts, in the host's order.
  void Start();

 private:
  engine::Engine& engine_;
  engine::GameObject* host_;
  engine::GameObject* window_;
  engine::GameObject* login_;
  engine::GameObject* attribution_;
};

}  // namespace bench_support
