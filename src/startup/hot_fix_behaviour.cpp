/*
 * Drives the visible side of the update scene: it picks the language, wires the retry button,
 * decides at Start whether to run the update pass, and animates the bar. Awake prepares texts and
 * state that Start and the routines rely on. Whatever changes the display ends in ReportProgress,
 * which reads the widgets back and passes a snapshot to a listener, so the listener sees what the
 * screen shows.
 */
#include "startup/hot_fix_behaviour.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/text.hpp"
#include "platform/engine/time.hpp"
#include "startup/culture.hpp"
#include "startup/hotfix_progress.hpp"
#include "startup/hotfix_scene_helpers.hpp"

using engine::Log;
using engine::PlayerPrefs;
using hotfix_scene::SetActive;

// Static so that they outlive the scene: the last three are read and cleared by
// CheckHotfix::CheckHotFix after this behaviour is gone.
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
  // An index outside 0 to 2 falls back to English, so at() cannot throw.
  return kTexts.at(language >= 0 && language < 3 ? static_cast<std::size_t>(language) : 0);
}

// For example, 1.23456 becomes 1234.56, then 1235, then 1.235; the tie 0.0625 becomes 62.5, then
// 62, then 0.062.
double HotFixBehaviour::RoundMegabytes(double value) {
  // nearbyint rounds half to even in the default rounding mode.
  return std::nearbyint(value * 1000.0) / 1000.0;
}

std::string HotFixBehaviour::Figures(double amount, double total, int stallCounter) {
  // Integer division: counter 61 shows (1/10), 125 shows (2/10) and 600 shows (10/10), just before
  // kStallFrames is reached.
  if (stallCounter > 60) return fmt::format("{}M/{}M.({}/10)", amount, total, stallCounter / 60);
  return fmt::format("{}M/{}M.", amount, total);
}

void HotFixBehaviour::Awake() {
  StartCoroutine(XLuaManager::TryChangeBg(Bg, Logo));
  // Cleared on each entry, so that the next version check sees only a wait abandoned during this
  // visit.
  timeoutAndNotForced = false;
  if (internetTipWindow) windowAnimation = internetTipWindow->GetComponent<engine::Animator>();
  SetActive(internetTipWindow.Get(), false);
  if (retryButton) {
    // The listener holds a weak reference, so a click after the behaviour is destroyed does
    // nothing.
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
  // `country` matches one of the three comparisons, so one language's image is on and the others
  // are off.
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
  if (interrupted && !hotfix_scene::NetworkReachable()) {
    // Nothing is started here; the flow goes on when the retry button runs
    // DownloadAndInternetCheck.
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
  // A looping fill for waits of unknown length: below 0.8 the bar gains one unit per second, so
  // 0.8 takes 0.8 s; after that it creeps at 0.02 per second, about 9.5 s up to 0.99, and then
  // restarts at 0.
  if (openUpdateFill && loadingSlider) {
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
  // Every frame, as the routines move the bar and show and hide the texts between calls.
  ReportProgress();
}

// Sends a last report that carries only the end mark, so that a listener does not keep showing the
// scene's old state.
void HotFixBehaviour::OnDestroy() {
  HotfixProgress ended;
  ended.ended = true;
  HotfixProgress::Report(ended);
}

void HotFixBehaviour::ShowInfo(const std::string& info) {
  if (UpdateText) UpdateText->set_text(info);
  ReportProgress();
}

void HotFixBehaviour::ShowDownProgress(const std::string& info, const std::string& progress) {
  if (downProgressDescText) downProgressDescText->set_text(info);
  if (ProgressText) ProgressText->set_text(progress);
  ReportProgress();
}

void HotFixBehaviour::SetBar(float value) {
  if (!loadingSlider) return;
  loadingSlider->set_value(value);
  ReportProgress();
}

void HotFixBehaviour::ReportProgress() const {
  // Runs every frame, so the snapshot is not built when nobody listens.
  if (!HotfixProgress::Listening()) return;
  HotfixProgress progress;
  // During a download the figures' line stands in for the status text, as on the screen.
  if (downProgressDescText && downProgressDescText->gameObject().activeInHierarchy()) {
    progress.status = downProgressDescText->text();
    if (ProgressText) progress.figures = ProgressText->text();
  } else if (UpdateText && UpdateText->gameObject().activeInHierarchy()) {
    progress.status = UpdateText->text();
  }
  // Read from the slider itself, so it covers both SetBar and the fill in Update.
  if (loadingSlider) progress.fraction = loadingSlider->value();
  HotfixProgress::Report(progress);
}

void HotFixBehaviour::LoadingLoginUI() { XLuaManager::ClearAllRes(); }
