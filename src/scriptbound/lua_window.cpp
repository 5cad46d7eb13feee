/*
 * Binds a window to its script and takes it through opening and closing. Dismiss either finishes
 * at once or stores the callback and starts CloseWindow, which waits for the clip's length. Both
 * ways, and hiding the window midway, end in FinishClose.
 */
#include "scriptbound/lua_window.hpp"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "scriptbound/script_bound_services.hpp"

void LuaWindow::Initialize() {
  try {
    binding_.RunAsset(*this, scriptPath, fmt::format("{0}({1})", "LuaWindow", gameObject().name()));
    binding_.CopyVariables(variables, "");
    binding_.TakeHooks(ScriptBinding::kEveryHook);
  } catch (const std::exception& error) {
    binding_.Release();
    engine::Log::Error(fmt::format("LuaWindow Initialize:{0}", error.what()));
  }
}

void LuaWindow::OnEnable() {
  if (openAnimator && mAnimator) mAnimator->SetBool(kOnParameter, true);
  binding_.Call(ScriptBinding::kEnable);
}

void LuaWindow::OnDisable() {
  binding_.Call(ScriptBinding::kDisable);
  // A window hidden during its close animation finishes closing at once.
  if (closeCallBack) FinishClose(std::exchange(closeCallBack, nullptr));
}

double LuaWindow::CloseClipLength() const {
  // 0 tells Dismiss that there is no animation to wait for.
  if (!closeAnimator || !mAnimator || !mAnimator->runtimeAnimatorController) return 0;
  for (const auto& clip : mAnimator->runtimeAnimatorController->animationClips) {
    if (clip.name == kCloseClip) return clip.length;
  }
  return 0;
}

void LuaWindow::Dismiss(std::function<void()> callback) {
  const double length = CloseClipLength();
  // The routine runs on this component, so it must be enabled as well as active.
  if (length > 0 && isActiveAndEnabled()) {
    mAnimator->SetBool(kOnParameter, false);
    // Stored before the routine starts, so that OnDisable can find it if the window is hidden
    // while waiting. With a clip of 0.5 seconds, CloseWindow takes it back half a second later.
    closeCallBack = std::move(callback);
    StartCoroutine(CloseWindow(length));
    return;
  }
  FinishClose(std::move(callback));
}

engine::Routine LuaWindow::CloseWindow(double seconds) {
  co_await engine::Seconds{seconds};
  // Emptied first: FinishClose destroys the object, and an OnDisable that still found the callback
  // would finish the close again.
  FinishClose(std::exchange(closeCallBack, nullptr));
}

void LuaWindow::FinishClose(std::function<void()> callback) {
  binding_.Call(ScriptBinding::kDismiss);
  if (callback) callback();
  engine().Destroy(&gameObject());
}

void LuaWindow::OnDestroy() {
  struct Cleanup {
    LuaWindow& self;
    ~Cleanup() {
      // A callback still pending here is dropped without being called.
      self.closeCallBack = nullptr;
      self.binding_.Release();
      ScriptBoundServices::ReleaseTemplate(self.resPath);
    }
  } cleanup{*this};
  binding_.Call(ScriptBinding::kPreDestroy);
  binding_.Call(ScriptBinding::kDestroy);
}
