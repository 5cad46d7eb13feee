#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/load_handle.hpp"
#include "platform/assets/resource_location.hpp"
#include "platform/assets/resource_locator.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/routine.hpp"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

class OutVersionWindow;

// The update flow of the "Hotfix" scene: initialises the content system, updates the catalogs
// that changed, downloads the changed bundles with a progress display and returns to "Game",
// whose next version check then starts the game. A download that fails or makes no progress
// for 601 frames goes back to "Game" with "DownloadAsset" still 0, so that the check there
// brings the player back here to resume. Main thread only.
class HotFixBehaviour : public engine::Behaviour {
 public:
  using Locations = std::vector<assets::ResourceLocationPtr>;

  static constexpr std::string_view NeedHotfixKey = "NeedHotFix";
  // The initialisation and catalog check are still awaited.
  static bool waitHandling;
  // The wait for a non-forced update was given up: the next check starts the game on the
  // content it has.
  static bool timeoutAndNotForced;
  // The update pass finished (or the player cancelled it): the next check starts the game
  // without asking the server again.
  static bool curHotfixHadDone;
  // A download pass of this process for an update that is not forced failed or stalled: the
  // next check starts the game on the content it has instead of coming straight back here, so that
  // a bundle that never arrives whole (a damaged file on the server) cannot keep the game from
  // starting, nor keep the device downloading it over and over. "DownloadAsset" stays 0: the next
  // start resumes.
  static bool downloadGaveUp;

  // A download whose shown amount stays the same this many frames is given up.
  static constexpr int kStallFrames = 601;
  // How the info line that a download writes every frame begins.
  static constexpr std::string_view kDownloadFrameLine =
      "HotFixBehaviour Hotfix DownloadAsset preTemp : ";

  // --- Scene settings
  engine::WeakRef<engine::Text> UpdateText;
  engine::WeakRef<engine::GameObject> loadingTextImage;
  engine::WeakRef<engine::GameObject> loadingTextImageGerman;
  engine::WeakRef<engine::GameObject> loadingTextImageJapan;
  engine::WeakRef<engine::Slider> loadingSlider;
  engine::WeakRef<engine::Text> P_Version;
  engine::WeakRef<engine::GameObject> internetTipWindow;
  engine::WeakRef<engine::Button> retryButton;
  engine::WeakRef<engine::Text> downProgressDescText;
  engine::WeakRef<engine::Text> ProgressText;
  engine::WeakRef<OutVersionWindow> outVersionWindow;
  engine::WeakRef<engine::Image> Bg;
  engine::WeakRef<engine::Image> Logo;
  int S_WaitHandTime = 50;  // seconds the initialisation and catalog check may take
  std::string DownloadAssetKey = "DownloadAsset";

  // --- Working state
  engine::WeakRef<engine::Animator> windowAnimation;
  bool openUpdateFill = false;
  int country = 0;  // 0 English, 1 German, 2 Japanese
  std::array<std::string, 4> languages;
  bool downloadAsset1 = false;
  assets::LoadHandle initHandle;
  assets::Handle<std::vector<std::string>> checkHandle;
  assets::Handle<std::vector<std::shared_ptr<const assets::ResourceLocator>>> updateHandle;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowInfo(const std::string& info);
  void ShowDownProgress(const std::string& info, const std::string& progress);

  engine::Routine StartCheck();
  engine::Routine WaitHandle5s();
  engine::Routine UpdateFill();
  engine::Routine DownloadAsset(Locations Keys);
  engine::Routine DownloadAndInternetCheck();
  // Fills `result` with the locator's remote bundles worth downloading: DLC bundles only for
  // groups the player has downloaded before (recorded, or some version in the cache); always
  // every bundle the updated catalog waits for. `result` must outlive the routine.
  engine::Routine GetDownLoadLocation(std::shared_ptr<const assets::ResourceLocator> locator,
                                      Locations& result);
  // Clears what the script host holds and loads "Game".
  void LoadingLoginUI();

  // The four status texts of a language (0 English, 1 German, 2 Japanese).
  static const std::array<std::string, 4>& LanguageTexts(int language);
  // The figures under the bar: "{0}M/{1}M." or, once the amount stood still for more than 60
  // frames, "{0}M/{1}M.({2}/10)" with the stall counter / 60.
  static std::string Figures(double amount, double total, int stallCounter);
  // Megabytes to 3 decimals, half to even.
  static double RoundMegabytes(double value);

 private:
  // Hands what the scene shows (status, figures, bar) to the HotfixProgress listener.
  void ReportProgress() const;
  // Moves the progress bar, and reports it.
  void SetBar(float value);
  void ShowTimeoutWindow(int forced, int downloadAsset);
  // Gives back the handles of this pass after a failed or stalled download. True when the pass
  // is to go back to "Game"; a forced update instead shows the no-network window and waits for
  // its retry.
  bool GiveUp(assets::LoadHandle& download);

  // The pass gave its download up and is leaving for "Game": it must not finish as done.
  bool gaveUp_ = false;
  engine::RoutineHandle waitRoutine_;
};
