/*
 * Shows messages one after another from a queue. ShowMessage adds one, and ShowToast takes the
 * first, waits out its time and its hiding animation, then starts itself again for the next.
 * mShowingToastInfo doubles as the busy mark: ShowToast is started only while that is empty and
 * the queue is not, because the routine takes the front unchecked.
 */
#include "widgets/toast.hpp"

#include <string>
#include <utility>

#include "platform/engine/log.hpp"

void Toast::Init() {
  const auto* own = GetComponent<engine::RectTransform>();
  // Measured once here, so a later change of size does not reach SizeBackground.
  mScreenWidth = own != nullptr ? own->rect().width : 1000.0F;
  Hide();
}

void Toast::ShowMessage(const std::string& pMessage, float pDuration) {
  if (mShowingToastInfo && mShowingToastInfo->message == pMessage) return;
  // With A on screen and B, C waiting, another B is ignored but another C is queued again.
  if (!mToastInfoQueue.empty() && mToastInfoQueue.front().message == pMessage) return;
  if (mToastInfoQueue.size() >= kMaxQueuedToasts) {
    engine::Log::Warning("Toast: " + std::to_string(kMaxQueuedToasts) +
                         " messages are waiting already; dropped \"" + pMessage + "\"");
    return;
  }
  // Written as a negation so that NaN, which fails every comparison, is caught too.
  if (!(pDuration >= 0)) {
    engine::Log::Warning("Toast: duration " + std::to_string(pDuration) + " of \"" + pMessage +
                         "\" is not a time to wait; it shows for 0 seconds");
    pDuration = 0;
  }
  mToastInfoQueue.push_back({pMessage, pDuration});
  // An inactive toast keeps the message until it is active again (OnEnable shows it).
  if (!mShowingToastInfo && !mToastInfoQueue.empty() && isActiveAndEnabled()) {
    StartCoroutine(ShowToast());
  }
}

void Toast::OnEnable() {
  if (!mShowingToastInfo && !mToastInfoQueue.empty()) StartCoroutine(ShowToast());
}

void Toast::OnDisable() {
  if (!mShowingToastInfo) return;
  mShowingToastInfo.reset();
  Hide();
}

engine::Routine Toast::ShowToast() {
  mShowingToastInfo = std::move(mToastInfoQueue.front());
  mToastInfoQueue.pop_front();
  if (auto* background = backgroundTransform.Get()) background->gameObject().SetActive(true);
  if (auto* text = messageText.Get()) text->set_text(mShowingToastInfo->message);
  // Must follow set_text, since the size is measured from the new message.
  SizeBackground();
  if (auto* playing = animator.Get()) playing->SetBool("show", true);
  co_await engine::Seconds{mShowingToastInfo->duration};
  if (auto* playing = animator.Get()) playing->SetBool("show", false);
  // Hide switches the background off, so it waits until the hiding animation has had its time.
  co_await engine::Seconds{HIDE_ANIMATION_DURATION};
  mShowingToastInfo.reset();
  Hide();
  if (!mToastInfoQueue.empty()) StartCoroutine(ShowToast());
}

void Toast::SizeBackground() {
  engine::RectTransform* background = backgroundTransform.Get();
  if (background == nullptr) return;
  engine::Text* text = messageText.Get();
  float width = text != nullptr ? text->preferredWidth() : 0.0F;
  // On a screen 1000 wide, a text of 800 would need 1100, so it is cut to 700 and the background
  // becomes 900.
  if (width + BACKGROUND_TEXT_XSPACE + SCREEN_BACKGROUND_XSPACE > mScreenWidth) {
    width = mScreenWidth - SCREEN_BACKGROUND_XSPACE - BACKGROUND_TEXT_XSPACE;
  }
  using Axis = engine::RectTransform::Axis;
  background->SetSizeWithCurrentAnchors(Axis::Horizontal, width + BACKGROUND_TEXT_XSPACE);
  background->SetSizeWithCurrentAnchors(Axis::Vertical, 30);
  // The text now wraps at the background's width, so its height is known only from here.
  const float height = text != nullptr ? text->preferredHeight() : 0.0F;
  background->SetSizeWithCurrentAnchors(Axis::Vertical, height + BACKGROUND_TEXT_YSPACE);
}

void Toast::Hide() {
  if (auto* text = messageText.Get()) text->set_text("");
  if (auto* background = backgroundTransform.Get()) background->gameObject().SetActive(false);
}
