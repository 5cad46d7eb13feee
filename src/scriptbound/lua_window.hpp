#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/animator.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/routine.hpp"
#include "platform/lua/table.hpp"
#include "scriptbound/script_bound_behaviour.hpp"
#include "scriptbound/script_variable.hpp"

// A window driven by its script, like LuaBehaviour, that opens and closes with its animator:
// enabling sets the animator's "On" parameter, and Dismiss(callback) plays the close
// ("Window_Off") before the window goes. A failed binding logs one line and leaves it inert.
class LuaWindow : public ScriptBoundBehaviour<engine::Behaviour> {
 public:
  static constexpr const char* kCloseClip = "Window_Off";
  static constexpr const char* kOnParameter = "On";

  std::string scriptPath;
  std::vector<ScriptVariable> variables;
  engine::WeakRef<engine::Animator> mAnimator;
  bool openAnimator = false;
  bool closeAnimator = false;
  // The callback of a close under way, invoked once the window has closed.
  std::function<void()> closeCallBack;
  std::string resPath;

  void SetResPath(const std::string& path) { resPath = path; }
  // Closes with the close animation when there is one to play (the window active, a
  // "Window_Off" clip longer than 0), else at once: "dismiss", the callback, then the object
  // is destroyed.
  void Dismiss(std::function<void()> callback = {});

  const lua::Table& scriptEnv() const noexcept { return binding_.env(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Initialize() override;
  double CloseClipLength() const;
  engine::Routine CloseWindow(double seconds);
  // "dismiss", then the pending callback (taken first, so it runs once), then the destruction.
  void FinishClose(std::function<void()> callback);
};
