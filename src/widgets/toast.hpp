#pragma once

#include <deque>
#include <optional>
#include <string>

#include "core/mono_singleton.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/text.hpp"

struct ToastInfo {
  std::string message;
  float duration = 0;
};

// A short message shown over the interface for a while, one at a time: later ones wait in a
// queue. The background is sized around the text, kept inside the screen, and shown only while
// a toast is up; the animator's "show" parameter plays it in and out.
class Toast : public MonoSingleton<Toast> {
 public:
  // The toast lives in the interface layout that content ships, so templates may place it; what
  // it runs is only its own queue.
  static constexpr bool kHostOwnComponent = false;

  static constexpr float SCREEN_BACKGROUND_XSPACE = 100;
  static constexpr float BACKGROUND_TEXT_XSPACE = 200;
  static constexpr float BACKGROUND_TEXT_YSPACE = 30;
  static constexpr float HIDE_ANIMATION_DURATION = 1;
  // Waiting toasts beyond this many are dropped with a warning: a script calling in a loop
  // must not grow the queue without end.
  static constexpr std::size_t kMaxQueuedToasts = 256;

  engine::WeakRef<engine::Text> messageText;
  engine::WeakRef<engine::RectTransform> backgroundTransform;
  engine::WeakRef<engine::Animator> animator;

  float mScreenWidth = 0;
  std::optional<ToastInfo> mShowingToastInfo;
  std::deque<ToastInfo> mToastInfoQueue;

  // Ignored when the same message is on screen or first in the queue (only the first is
  // compared). A duration that is negative or not a number shows the toast for no time.
  void ShowMessage(const std::string& pMessage, float pDuration);

  // A toast cut short by the object going inactive is dropped, so that the queue does not wait
  // for it for ever; the waiting ones show once the object is active again.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Init() override;

 private:
  engine::Routine ShowToast();
  void SizeBackground();
  void Hide();
};
