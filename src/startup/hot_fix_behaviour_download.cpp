/*
 * Downloads the bundles of one locator and decides what happens when that fails. DownloadAsset
 * marks the download as unfinished in the settings store, polls it once a frame for the figures
 * and the stall counter, and marks it finished on success. Failure and stall both end in GiveUp,
 * which releases the pass's handles and tells whether to return to "Game" or stay for a retry. The
 * caller learns of it through gaveUp_.
 */
#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "core/app_config.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/text.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "startup/hotfix_scene_helpers.hpp"

// The download of one locator's bundles, with its figures and the stall counter.

using engine::Log;
using engine::PlayerPrefs;
using hotfix_scene::ReleaseLogged;
using hotfix_scene::SetActive;

engine::Routine HotFixBehaviour::DownloadAsset(Locations Keys) {
  assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr) co_return;
  std::vector<std::string> names;
  names.reserve(Keys.size());
  for (const auto& location : Keys) names.push_back(location->primaryKey);
  auto size = content->GetDownloadSizeAsync(std::move(names));
  co_await size.operation();
  size.Release();

  // An empty list counts as a finished download, so "DownloadAsset" becomes 1 and the next pass
  // does not try to resume.
  if (Keys.empty()) {
    ShowInfo(languages[3]);
    PlayerPrefs::SetInt(DownloadAssetKey, 1);
    PlayerPrefs::Save();
    co_return;
  }
  PlayerPrefs::SetInt(AppConfig::HadHotFixKey(), 1);
  // Saved before the download starts: if the application is closed midway, the stored 0 sends the
  // next pass into StartCheck's resume branch.
  PlayerPrefs::SetInt(DownloadAssetKey, 0);
  PlayerPrefs::Save();
  assets::Handle<bool> download = content->DownloadDependenciesAsync(std::move(Keys));
  double preTemp = 0;
  int monitorCount = 0;
  while (!download.isDone()) {
    SetActive(UpdateText, false);
    SetActive(downProgressDescText, true);
    const auto status = download.GetDownloadStatus();
    // The total is known once the download has looked at its bundles.
    const double total = RoundMegabytes(static_cast<double>(status.TotalBytes) / 1024.0 / 1024.0);
    // Percent() is a fraction: with 5242880 bytes in total and 0.5 done, total is 5.0 and temp
    // 2.5.
    const double temp = RoundMegabytes(static_cast<double>(status.Percent()) * total);
    ShowDownProgress(languages[2], Figures(temp, total, monitorCount));
    SetBar(status.Percent());
    // Compares rounded megabytes, so progress too small to change the third decimal counts as
    // standing still, as do the first frames at 0. The figures above use the counter from before
    // this step: at 600 they end in "(10/10)", and one more unchanged frame reaches kStallFrames.
    if (temp != preTemp) {
      monitorCount = 0;
    } else {
      ++monitorCount;
    }
    Log::Info(fmt::format("{}{} temp : {} monitorCount : {}", kDownloadFrameLine, preTemp, temp,
                          monitorCount));
    if (monitorCount >= kStallFrames) {
      Log::Info("HotFixBehaviour Hotfix DownloadAsset Release");
      if (GiveUp(download)) {
        Log::Info("HotFixBehaviour Hotfix DownloadAsset LoadSceneAsync Game");
        engine().LoadScene("Game");
      }
      co_return;
    }
    preTemp = temp;
    co_await engine::NextFrame{};
  }
  // Completion alone is not enough: the operation must have succeeded and its result must be true,
  // otherwise "DownloadAsset" stays 0.
  if (download.Status() == assets::OperationStatus::Succeeded && download.Result()) {
    Log::Info("HotFixBehaviour CheckHotFix download complete!");
    SetActive(UpdateText, true);
    SetActive(downProgressDescText, false);
    ReleaseLogged(download, "HotFixBehaviour downloadHandle Error:{0}");
    ShowInfo(languages[3]);
    PlayerPrefs::SetInt(DownloadAssetKey, 1);
    PlayerPrefs::Save();
    co_return;
  }
  Log::Error("CheckHotFix fail, re-download");
  if (const std::string reason = download.OperationException(); !reason.empty()) Log::Error(reason);
  if (GiveUp(download)) engine().LoadScene("Game");
}

bool HotFixBehaviour::GiveUp(assets::LoadHandle& download) {
  // Set for forced and non-forced updates alike, because StartCheck has to stop in both cases.
  gaveUp_ = true;
  ReleaseLogged(download, "HotFixBehaviour downloadHandle Error:{0}");
  // In a resume pass no catalogs were updated, so there is no updateHandle to give back.
  if (downloadAsset1) ReleaseLogged(updateHandle, "HotFixBehaviour updateHandle Error:{0}");
  ReleaseLogged(checkHandle, "HotFixBehaviour checkHandle Error:{0}");
  ReleaseLogged(initHandle, "HotFixBehaviour initHandle Error:{0}");
  // A forced update may not be skipped: "Game" would start the old content (or, with
  // "DownloadAsset" 0, send the player straight back here, a loop without end). The pass waits
  // on the no-network window until the player retries.
  if (PlayerPrefs::GetInt(settings_keys::kForcedHotfix, 0) == 1) {
    SetActive(internetTipWindow.Get(), true);
    return false;
  }
  // Lets the next check start the game on the content it has, although "DownloadAsset" is still 0.
  downloadGaveUp = true;
  return true;
}
