/*
 * Runs one update pass as a chain of coroutines on the main thread. StartCheck initialises the
 * content system and asks for changed catalogs while waitHandling holds, then takes one of three
 * ways: update and download, resume an interrupted download, or nothing to load. For each locator
 * GetDownLoadLocation collects the bundles and DownloadAsset fetches them, reporting failure
 * through gaveUp_. A pass that reaches the end records the update as done before it loads "Game";
 * one that leaves early does not.
 */
#include <memory>
#include <utility>

#include "content/dlc_group.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/slider.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "startup/hotfix_scene_helpers.hpp"
#include "startup/out_version_window.hpp"

// The check pass: initialise the content system, ask which catalogs changed, update them and
// download what they name.

using engine::Log;
using engine::PlayerPrefs;
using hotfix_scene::ReleaseLogged;
using hotfix_scene::SetActive;

namespace {

constexpr int kLoadingStageHotfix = 3;

}  // namespace

engine::Routine HotFixBehaviour::StartCheck() {
  // Both flags may be left from an earlier pass on this component. A stale gaveUp_ would end this
  // pass after its first locator, and a stale downloadAsset1 would make GiveUp release an
  // updateHandle this pass never obtained.
  downloadAsset1 = false;
  gaveUp_ = false;
  SetActive(outVersionWindow, false);
  openUpdateFill = true;
  SetBar(0);
  // A wait left from an earlier pass would otherwise expire inside this one.
  StopCoroutine(waitRoutine_);
  waitRoutine_ = StartCoroutine(WaitHandle5s());
  ShowInfo(languages[0]);
  if (const auto& record = HostServices::Current().recordLoading) record(kLoadingStageHotfix);

  assets::ContentSystem* content = assets::ContentSystem::Current();
  // Without a content system there is nothing to wait for, so the wait and the fill are switched
  // off before the no-network window appears.
  if (content == nullptr) {
    waitHandling = false;
    openUpdateFill = false;
    SetActive(internetTipWindow.Get(), true);
    Log::Error("HotFixBehaviour CheckHotFix checkHandle Failed");
    co_return;
  }
  initHandle = content->InitializeAsync();
  while (!initHandle.isDone() && waitHandling) co_await engine::NextFrame{};
  // The loop above ends either because the operation is done or because waitHandling was cleared
  // elsewhere. In the second case the pass has been given up and must not go on to the catalog
  // check.
  if (!waitHandling) co_return;
  checkHandle = content->CheckForCatalogUpdates();
  while (!checkHandle.isDone() && waitHandling) co_await engine::NextFrame{};
  if (!waitHandling) co_return;
  // The bounded part ends here; the downloads that follow have their own limit, the stall counter
  // in DownloadAsset.
  waitHandling = false;
  co_await UpdateFill();

  if (!checkHandle.IsValid() || checkHandle.Status() == assets::OperationStatus::Failed) {
    SetActive(internetTipWindow.Get(), true);
    Log::Info("HotFixBehaviour CheckHotFix checkHandle Failed");
    co_return;
  }
  const auto catalogs = checkHandle.Result();
  if (!catalogs.empty()) {
    // Tells GiveUp that updateHandle belongs to this pass and has to be released with the others.
    downloadAsset1 = true;
    ShowInfo(languages[1] + std::to_string(catalogs.size()));
    updateHandle = content->UpdateCatalogs(catalogs);
    co_await updateHandle.operation();
    if (updateHandle.Status() != assets::OperationStatus::Succeeded) {
      // Nothing was updated: finishing the pass would record an update that never came.
      Log::Error("HotFixBehaviour CheckHotFix updateHandle Failed " +
                 updateHandle.OperationException());
      ReleaseLogged(updateHandle, "HotFixBehaviour updateHandle Error:{0}");
      ReleaseLogged(checkHandle, "HotFixBehaviour checkHandle Error:{0}");
      SetActive(internetTipWindow.Get(), true);
      co_return;
    }
    for (const auto& locator : updateHandle.Result()) {
      // Lives in this coroutine's frame, so the reference given to GetDownLoadLocation stays valid
      // across its suspensions.
      Locations keys;
      co_await GetDownLoadLocation(locator, keys);
      co_await DownloadAsset(std::move(keys));
      // DownloadAsset returns normally even after a failure, so this flag is the signal to stop.
      // GiveUp has by then released updateHandle, whose result the loop is walking, and going on
      // would also record the update as done.
      if (gaveUp_) co_return;
    }
    ReleaseLogged(updateHandle, "HotFixBehaviour updateHandle Error:{0}");
  } else if (PlayerPrefs::GetInt(DownloadAssetKey, 1) != 0) {
    Log::Info("HotFixBehaviour CheckHotFix no content to load");
  } else {
    Log::Info("HotFixBehaviour CheckHotFix breakpoint resume");
    const auto locators = content->ResourceLocators();
    // No catalog changed, but "DownloadAsset" is still 0 from an interrupted download. Which
    // locator it belonged to is not recorded, so all of them are gone through again.
    for (const auto& locator : locators) {
      Locations keys;
      co_await GetDownLoadLocation(locator, keys);
      co_await DownloadAsset(std::move(keys));
      if (gaveUp_) co_return;
    }
  }

  ReleaseLogged(checkHandle, "HotFixBehaviour checkHandle Error:{0}");
  Log::Info("HotFixBehaviour CheckHotFix hotfix complete");
  // The check in "Game" relies on these records, so they are set and saved before the scene is
  // loaded.
  curHotfixHadDone = true;
  PlayerPrefs::SetInt(NeedHotfixKey, 0);
  PlayerPrefs::SetInt(settings_keys::kForcedHotfix, 0);
  PlayerPrefs::DeleteKey(settings_keys::kCurVersioncode);
  PlayerPrefs::DeleteKey(settings_keys::kCurHotfixcode);
  PlayerPrefs::Save();
  co_await engine::NextFrame{};
  LoadingLoginUI();
}

// Stops the gradual fill, puts the bar at 0.99 and gives up one frame so that the scene can show
// it before the pass continues.
engine::Routine HotFixBehaviour::UpdateFill() {
  openUpdateFill = false;
  SetBar(0.99F);
  co_await engine::NextFrame{};
}

engine::Routine HotFixBehaviour::GetDownLoadLocation(
    std::shared_ptr<const assets::ResourceLocator> locator, Locations& result) {
  assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr || locator == nullptr) co_return;
  auto handle = content->LoadResourceLocationsAsync(locator->Keys());
  co_await handle.operation();
  for (const auto& location : handle.Result()) {
    // Bundles with an "http" or "https" address are remote; other locations, and those without
    // data, need no download.
    if (!location->internalId.starts_with("http") || !location->data) continue;
    // A DLC group recorded under this application version, or one the cache holds some
    // version of: the record's key names the application version, so after an application
    // update only the cache remembers the group, and the updated catalog waits for it.
    if (IsDlcKey(location->primaryKey) && !content->NeededForUpdate(*location) &&
        PlayerPrefs::GetString(AppConfig::HadHotFixKey() + DlcGroupName(location->primaryKey))
            .empty()) {
      continue;
    }
    Log::Info("HotFixBehaviour downLoadLocation  " + location->internalId);
    result.push_back(location);
  }
  // Released after the loop, which reads the handle's result; the locations pushed into result are
  // shared pointers and outlast it.
  handle.Release();
}
