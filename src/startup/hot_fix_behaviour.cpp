#include "startup/hot_fix_behaviour.hpp"

#include <fmt/format.h>

#include <cmath>
#include <exception>

#include "content/addressables_loader.hpp"
#include "content/dlc_group.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/text.hpp"
#include "platform/engine/time.hpp"
#include "startup/culture.hpp"
#include "startup/out_version_window.hpp"

using engine::Log;
using engine::PlayerPrefs;

namespace {

constexpr int kLoadingStageHotfix = 3;

void SetActive(engine::GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

template <class T>
void SetActive(const engine::WeakRef<T>& component, bool active) {
  if (component) component->gameObject().SetActive(active);
}

// Giving a handle back must not end the pass: a failure is logged with `format` and ignored.
void ReleaseLogged(assets::LoadHandle& handle, const char* format) {
  try {
    handle.Release();
  } catch (const std::exception& error) {
    Log::Error(fmt::format(fmt::runtime(format), error.what()));
  }
}

bool NetworkReachable() {
  return engine::Device::Current().internetReachability !=
         engine::NetworkReachability::NotReachable;
}

}  // namespace

bool HotFixBehaviour::waitHandling = true;
bool HotFixBehaviour::timeoutAndNotForced = false;
bool HotFixBehaviour::curHotfixHadDone = false;
bool HotFixBehaviour::downloadGaveUp = false;

const std::array<std::string, 4>& HotFixBehaviour::LanguageTexts(int language) {
  static const std::array<std::array<std::string, 4>, 3> kTexts{{
      {"Checking for resource updates…", "Downloading update resource directory…",
       "Loading resource updates…", "Download completed."},
      {"Überprüfe auf Ressourcen Updates…", "Lade Verzeichnis für Updatesressourcen herunter…",
       "Lade Ressourcen Updates…", "Download abgeschlossen."},
      {"リソースの更新を確認中…", "アップデートリソースディレクトリのダウンロード中…",
       "リソースの更新を読み込んでいます…", "ダウンロード完了"},
  }};
  return kTexts.at(language >= 0 && language < 3 ? static_cast<std::size_t>(language) : 0);
}

double HotFixBehaviour::RoundMegabytes(double value) {
  // nearbyint rounds half to even in the default rounding mode.
  return std::nearbyint(value * 1000.0) / 1000.0;
}

std::string HotFixBehaviour::Figures(double amount, double total, int stallCounter) {
  if (stallCounter > 60) return fmt::format("{}M/{}M.({}/10)", amount, total, stallCounter / 60);
  return fmt::format("{}M/{}M.", amount, total);
}

void HotFixBehaviour::Awake() {
  StartCoroutine(XLuaManager::TryChangeBg(Bg, Logo));
  timeoutAndNotForced = false;
  if (internetTipWindow) windowAnimation = internetTipWindow->GetComponent<engine::Animator>();
  SetActive(internetTipWindow.Get(), false);
  if (retryButton) {
    auto self = engine::WeakRef<HotFixBehaviour>(this);
    retryButton->AddListener([self] {
      if (HotFixBehaviour* flow = self.Get())
        flow->StartCoroutine(flow->DownloadAndInternetCheck());
    });
  }
  SetActive(downProgressDescText, false);
  engine().set_targetFrameRate(AppConfig::TARGET_FRAME_RATE());

  country = CultureContains("de-DE") ? 1 : CultureContains("ja-JP") ? 2 : 0;
  languages = LanguageTexts(country);
  SetActive(loadingTextImage.Get(), country == 0);
  SetActive(loadingTextImageGerman.Get(), country == 1);
  SetActive(loadingTextImageJapan.Get(), country == 2);
}

void HotFixBehaviour::Start() {
  Log::Info("HotFixBehaviour HotFixBehaviour, Start");
  if (P_Version) {
    P_Version->set_text("Version " + engine::Device::Current().applicationVersion + " " +
                        PlayerPrefs::GetString(settings_keys::kLastId));
  }
  const bool interrupted = PlayerPrefs::GetInt(DownloadAssetKey, 1) == 0;
  if (interrupted && !NetworkReachable()) {
    SetActive(internetTipWindow.Get(), true);
    return;
  }
  // An interrupted download resumes even without a pending update: going back to "Game" would
  // only send the player here again, for ever.
  if (PlayerPrefs::GetInt(NeedHotfixKey) == 1 || interrupted) {
    StartCoroutine(StartCheck());
  } else {
    LoadingLoginUI();
  }
}

void HotFixBehaviour::Update() {
  if (!openUpdateFill || !loadingSlider) return;
  const auto frame = static_cast<float>(engine::Time::deltaTime());
  const float value = loadingSlider->value();
  if (value > 0.99F) {
    loadingSlider->set_value(0);
  } else if (value < 0.8F) {
    loadingSlider->set_value(value + frame);
  } else {
    loadingSlider->set_value(value + frame * 0.02F);
  }
}

void HotFixBehaviour::ShowInfo(const std::string& info) {
  if (UpdateText) UpdateText->set_text(info);
}

void HotFixBehaviour::ShowDownProgress(const std::string& info, const std::string& progress) {
  if (downProgressDescText) downProgressDescText->set_text(info);
  if (ProgressText) ProgressText->set_text(progress);
}

void HotFixBehaviour::LoadingLoginUI() { XLuaManager::ClearAllRes(); }

engine::Routine HotFixBehaviour::StartCheck() {
  downloadAsset1 = false;
  gaveUp_ = false;
  SetActive(outVersionWindow, false);
  openUpdateFill = true;
  if (loadingSlider) loadingSlider->set_value(0);
  // A wait left from an earlier pass would otherwise expire inside this one.
  StopCoroutine(waitRoutine_);
  waitRoutine_ = StartCoroutine(WaitHandle5s());
  ShowInfo(languages[0]);
  if (const auto& record = HostServices::Current().recordLoading) record(kLoadingStageHotfix);

  assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr) {
    waitHandling = false;
    openUpdateFill = false;
    SetActive(internetTipWindow.Get(), true);
    Log::Error("HotFixBehaviour CheckHotFix checkHandle Failed");
    co_return;
  }
  initHandle = content->InitializeAsync();
  while (!initHandle.isDone() && waitHandling) co_await engine::NextFrame{};
  if (!waitHandling) co_return;
  checkHandle = content->CheckForCatalogUpdates();
  while (!checkHandle.isDone() && waitHandling) co_await engine::NextFrame{};
  if (!waitHandling) co_return;
  waitHandling = false;
  co_await UpdateFill();

  if (!checkHandle.IsValid() || checkHandle.Status() == assets::OperationStatus::Failed) {
    SetActive(internetTipWindow.Get(), true);
    Log::Info("HotFixBehaviour CheckHotFix checkHandle Failed");
    co_return;
  }
  const auto catalogs = checkHandle.Result();
  if (!catalogs.empty()) {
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
      Locations keys;
      co_await GetDownLoadLocation(locator, keys);
      co_await DownloadAsset(std::move(keys));
      if (gaveUp_) co_return;
    }
    ReleaseLogged(updateHandle, "HotFixBehaviour updateHandle Error:{0}");
  } else if (PlayerPrefs::GetInt(DownloadAssetKey, 1) != 0) {
    Log::Info("HotFixBehaviour CheckHotFix no content to load");
  } else {
    Log::Info("HotFixBehaviour CheckHotFix breakpoint resume");
    const auto locators = content->ResourceLocators();
    for (const auto& locator : locators) {
      Locations keys;
      co_await GetDownLoadLocation(locator, keys);
      co_await DownloadAsset(std::move(keys));
      if (gaveUp_) co_return;
    }
  }

  ReleaseLogged(checkHandle, "HotFixBehaviour checkHandle Error:{0}");
  Log::Info("HotFixBehaviour CheckHotFix hotfix complete");
  curHotfixHadDone = true;
  PlayerPrefs::SetInt(NeedHotfixKey, 0);
  PlayerPrefs::SetInt(settings_keys::kForcedHotfix, 0);
  PlayerPrefs::DeleteKey(settings_keys::kCurVersioncode);
  PlayerPrefs::DeleteKey(settings_keys::kCurHotfixcode);
  PlayerPrefs::Save();
  co_await engine::NextFrame{};
  LoadingLoginUI();
}

engine::Routine HotFixBehaviour::UpdateFill() {
  openUpdateFill = false;
  if (loadingSlider) loadingSlider->set_value(0.99F);
  co_await engine::NextFrame{};
}

engine::Routine HotFixBehaviour::GetDownLoadLocation(
    std::shared_ptr<const assets::ResourceLocator> locator, Locations& result) {
  assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr || locator == nullptr) co_return;
  auto handle = content->LoadResourceLocationsAsync(locator->Keys());
  co_await handle.operation();
  for (const auto& location : handle.Result()) {
    if (!location->internalId.starts_with("http") || !location->data) continue;
    if (IsDlcKey(location->primaryKey) &&
        PlayerPrefs::GetString(AppConfig::HadHotFixKey() + DlcGroupName(location->primaryKey))
            .empty()) {
      continue;
    }
    Log::Info("HotFixBehaviour downLoadLocation  " + location->internalId);
    result.push_back(location);
  }
  handle.Release();
}

engine::Routine HotFixBehaviour::DownloadAsset(Locations Keys) {
  assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr) co_return;
  std::vector<std::string> names;
  names.reserve(Keys.size());
  for (const auto& location : Keys) names.push_back(location->primaryKey);
  auto size = content->GetDownloadSizeAsync(std::move(names));
  co_await size.operation();
  size.Release();

  if (Keys.empty()) {
    ShowInfo(languages[3]);
    PlayerPrefs::SetInt(DownloadAssetKey, 1);
    PlayerPrefs::Save();
    co_return;
  }
  PlayerPrefs::SetInt(AppConfig::HadHotFixKey(), 1);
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
    const double temp = RoundMegabytes(static_cast<double>(status.Percent()) * total);
    ShowDownProgress(languages[2], Figures(temp, total, monitorCount));
    if (loadingSlider) loadingSlider->set_value(status.Percent());
    if (temp != preTemp) {
      monitorCount = 0;
    } else {
      ++monitorCount;
    }
    Log::Info(
        fmt::format("HotFixBehaviour Hotfix DownloadAsset preTemp : {} temp : {} "
                    "monitorCount : {}",
                    preTemp, temp, monitorCount));
    if (monitorCount >= kStallFrames) {
      Log::Info("HotFixBehaviour Hotfix DownloadAsset Release");
      GiveUp(download);
      Log::Info("HotFixBehaviour Hotfix DownloadAsset LoadSceneAsync Game");
      engine().LoadScene("Game");
      co_return;
    }
    preTemp = temp;
    co_await engine::NextFrame{};
  }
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
  Log::Error("CheckHotFix fail, re-download " + download.OperationException());
  GiveUp(download);
  engine().LoadScene("Game");
}

void HotFixBehaviour::GiveUp(assets::LoadHandle& download) {
  gaveUp_ = true;
  downloadGaveUp = true;
  ReleaseLogged(download, "HotFixBehaviour downloadHandle Error:{0}");
  if (downloadAsset1) ReleaseLogged(updateHandle, "HotFixBehaviour updateHandle Error:{0}");
  ReleaseLogged(checkHandle, "HotFixBehaviour checkHandle Error:{0}");
  ReleaseLogged(initHandle, "HotFixBehaviour initHandle Error:{0}");
}

engine::Routine HotFixBehaviour::WaitHandle5s() {
  const int forced = PlayerPrefs::GetInt(settings_keys::kForcedHotfix, 0);
  Log::Info("HotFixBehaviour CheckHotFix forcedupdate " + std::to_string(forced));
  waitHandling = true;
  co_await engine::Seconds{static_cast<double>(S_WaitHandTime)};
  if (!waitHandling) co_return;
  openUpdateFill = false;
  waitHandling = false;
  ShowTimeoutWindow(forced, PlayerPrefs::GetInt(DownloadAssetKey, 1));
}

void HotFixBehaviour::ShowTimeoutWindow(int forced, int downloadAsset) {
  OutVersionWindow* window = outVersionWindow.Get();
  const std::string version = PlayerPrefs::GetString(settings_keys::kCurVersioncode);
  const int hotfixcode = PlayerPrefs::GetInt(settings_keys::kCurHotfixcode);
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
  if (PlayerPrefs::GetInt(DownloadAssetKey, 1) != 0 || NetworkReachable()) {
    StartCoroutine(StartCheck());
    co_return;
  }
  if (windowAnimation) windowAnimation->SetBool("On", false);
  co_await engine::Seconds{0.4};
  SetActive(internetTipWindow.Get(), false);
  co_await engine::Seconds{3};
  SetActive(internetTipWindow.Get(), true);
  if (windowAnimation) windowAnimation->SetBool("On", true);
}
