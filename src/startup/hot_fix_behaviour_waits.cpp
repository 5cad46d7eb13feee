/*
 * Holds the two timed routines around the check. WaitHandle5s runs beside StartCheck; if
 * waitHandling is still up when it wakes, it lowers the flag, which makes StartCheck leave its
 * polling loops, and opens the time-out window. That window's buttons start a new check or, where
 * skipping is allowed, go on to the login. DownloadAndInternetCheck either starts a check or
 * closes the no-network window and brings it back after a pause.
 */
#include <string>

#include "core/app_config.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "startup/hotfix_scene_helpers.hpp"
#include "startup/out_version_window.hpp"

// The waits of the Hotfix scene: the time-out on the initialisation and catalog check with its
// window, and the no-network window's retry.

using engine::Log;
using engine::PlayerPrefs;
using hotfix_scene::SetActive;

engine::Routine HotFixBehaviour::WaitHandle5s() {
  const int forced = PlayerPrefs::GetInt(settings_keys::kForcedHotfix, 0);
  Log::Info("HotFixBehaviour CheckHotFix forcedupdate " + std::to_string(forced));
  waitHandling = true;
  co_await engine::Seconds{static_cast<double>(S_WaitHandTime)};
  // StartCheck has its answer, or ended by itself, and needs no time-out.
  if (!waitHandling) co_return;
  openUpdateFill = false;
  waitHandling = false;
  ShowTimeoutWindow(forced, PlayerPrefs::GetInt(DownloadAssetKey, 1));
}

// Skipping is offered only when no download is unfinished and the update is not forced. With
// downloadAsset 1 and forced 0 the window gets both actions; with 1 and 1 only the retry; with
// downloadAsset 0 only the retry, whatever forced is, and "!" is added to the text.
void HotFixBehaviour::ShowTimeoutWindow(int forced, int downloadAsset) {
  OutVersionWindow* window = outVersionWindow.Get();
  const std::string version = PlayerPrefs::GetString(settings_keys::kCurVersioncode);
  const int hotfixcode = PlayerPrefs::GetInt(settings_keys::kCurHotfixcode);
  // The window keeps these callbacks and may outlive this component; through the weak reference a
  // late tap then does nothing to it.
  auto self = engine::WeakRef<HotFixBehaviour>(this);
  const auto checkAgain = [self] {
    if (HotFixBehaviour* flow = self.Get()) flow->StartCoroutine(flow->StartCheck());
  };
  if (downloadAsset != 0 && forced != 1) {
    Log::Info("HotFixBehaviour 热更新初始化超过5秒,跳过热更新!");
    Log::Info("HotFixBehaviour CheckHotFix  hotfixbehaviour timeoutAndNotForced");
    timeoutAndNotForced = true;
    if (window == nullptr) return;
    window->SetContent(version, hotfixcode, true, "");
    window->SetUpdataCallBack([checkAgain] {
      Log::Info("HotFixBehaviour CheckHotFix tryagain");
      timeoutAndNotForced = false;
      checkAgain();
    });
    window->SetCancelCallBack([self] {
      Log::Info("HotFixBehaviour CheckHotFix cancel");
      // Skipping sets the same flag as a finished pass, but this action leaves the saved hot-fix
      // keys as they are.
      curHotfixHadDone = true;
      if (HotFixBehaviour* flow = self.Get()) flow->LoadingLoginUI();
    });
    return;
  }
  if (downloadAsset != 0) {
    Log::Info("HotFixBehaviour CheckHotFix  hotfixbehaviour ForcedHotfix  1");
  } else {
    Log::Info("HotFixBehaviour CheckHotFix  downLoadAssetType " + std::to_string(downloadAsset));
  }
  if (window == nullptr) return;
  window->SetContent(version, hotfixcode, true, downloadAsset != 0 ? "" : "!");
  window->SetUpdataCallBack(checkAgain);
}

engine::Routine HotFixBehaviour::DownloadAndInternetCheck() {
  // With no unfinished download the check starts even without a network; an unfinished one needs
  // the network first.
  if (PlayerPrefs::GetInt(DownloadAssetKey, 1) != 0 || hotfix_scene::NetworkReachable()) {
    StartCoroutine(StartCheck());
    co_return;
  }
  if (windowAnimation) windowAnimation->SetBool("On", false);
  // Gives the closing animation time to play before the window is hidden.
  co_await engine::Seconds{0.4};
  SetActive(internetTipWindow.Get(), false);
  co_await engine::Seconds{3};
  SetActive(internetTipWindow.Get(), true);
  if (windowAnimation) windowAnimation->SetBool("On", true);
}
