/*
 * Gives engine tests a behaviour that records its hooks and a fixture that owns a log capture and
 * an engine. The hooks write to one journal, the test steps frames and then takes the lines, so
 * the order of engine calls can be compared as plain text. Taking the lines empties the journal,
 * which limits each comparison to what happened since the previous one.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "support/log_capture.hpp"

namespace engine_testing {

// What the Recorder behaviours saw, as "<object>.<hook>" lines.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

// A behaviour that writes each hook to the journal and runs an optional action in it.
class Recorder : public engine::Behaviour {
 public:
  std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", nullptr); }
  void Start() override { Note("Start", onStart); }
  void Update() override { Note("Update", onUpdate); }
  void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
  void OnGUI() override { Note("OnGUI", nullptr); }
  void OnDisable() override { Note("OnDisable", onDisable); }
  void OnDestroy() override { Note("OnDestroy", onDestroy); }
  void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Blur", nullptr); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume", nullptr); }
  void OnApplicationQuit() override { Note("Quit", nullptr); }

 private:
  // The line is written before the action runs, so a hook whose action throws is still recorded,
  // and hooks set off by the action come after it.
  void Note(const char* hook, const std::function<void(Recorder&)>& action) {
    Journal().push_back(gameObject().name() + "." + hook);
    if (action) action(*this);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  // The journal is static and outlives a fixture; the previous engine's teardown hooks would
  // otherwise open this test's lines.
  EngineTest() { Journal().clear(); }

  void Frames(int count, double deltaTime = 0.25) {
    for (int i = 0; i < count; ++i) engine.Step(deltaTime);
  }
  Recorder& MakeRecorder(const std::string& name) {
    return engine.CreateGameObject(name).AddComponent<Recorder>();
  }
  // The journal since the last call.
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }

  // Declared before the engine and so destroyed after it: the capture still exists while the
  // engine's destructor runs hooks.
  testing_support::LogCapture log;
  engine::Engine engine;
};

}  // namespace engine_testing
