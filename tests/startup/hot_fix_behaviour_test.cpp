/*
 * Drives the hotfix scene flow frame by frame against a local backend and checks what it leaves
 * behind: preferences, log lines, static flags and the script that loads afterwards. A typical
 * test packs a remote build, starts a content system, records a pending update, enters "Hotfix"
 * and steps until "Game" is active. Preferences and device settings are put in place before the
 * scene is entered, so the flow sees them from its first frame. Whether an update took effect is
 * judged after a further StartContent, which stands for the next process start. Failures come from
 * a cut download, corrupted bundles or a server that never answers.
 */
#include "startup/hot_fix_behaviour.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/app_config.hpp"
#include "hotfix_flow_fixture.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/text.hpp"
#include "startup/out_version_window.hpp"

namespace {

using engine::PlayerPrefs;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using namespace startup_test;

// Differs from the "packaged" script that the fixture writes, so ScriptText tells which build is
// in use.
constexpr const char* kUpdated = "print('updated')\n";

// The default of 1 makes an absent key read as "nothing interrupted"; a failed pass leaves 0, and
// tests write 0 to stage an interruption.
int DownloadAsset() { return PlayerPrefs::GetInt(settings_keys::kDownloadAsset, 1); }
int NeedHotFix() { return PlayerPrefs::GetInt(settings_keys::kNeedHotFix); }

class HotFixBehaviourTest : public HotfixFlowTest {
 protected:
  // Runs the flow until it has left the "Hotfix" scene.
  void RunToGame() {
    // A fatal assertion in a helper leaves only the helper, so after a timeout the calling test
    // still runs its own expectations.
    ASSERT_TRUE(StepUntil([this] { return InScene("Game"); })) << "the flow never left Hotfix";
  }
  bool Logged(const std::string& text) const { return log_.Contains(text); }
};

// The full successful pass, from the pending record to the new script being loaded by a second
// content system.
TEST_F(HotFixBehaviourTest, AnUpdateIsDownloadedVerifiedAndTakesEffect) {
  PackRemote(kUpdated);
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();

  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix download complete!"));
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix hotfix complete"));
  EXPECT_TRUE(HotFixBehaviour::curHotfixHadDone);
  EXPECT_EQ(NeedHotFix(), 0);
  EXPECT_EQ(DownloadAsset(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(AppConfig::HadHotFixKey()), 1);
  // RecordPendingUpdate wrote both of these keys, so their absence shows that the finished pass
  // removed them.
  EXPECT_FALSE(PlayerPrefs::HasKey(settings_keys::kCurVersioncode));
  EXPECT_FALSE(PlayerPrefs::HasKey(settings_keys::kCurHotfixcode));
  // The stages arrive through the recordLoading hook that the fixture's constructor installs.
  EXPECT_THAT(loadingStages_, Contains(3));

  StartContent();  // the next start of the process
  EXPECT_EQ(ScriptText(), kUpdated);
}

TEST_F(HotFixBehaviourTest, ADownloadCutHalfWayIsResumedAtTheNextStart) {
  PackRemote(kUpdated);
  // The cut at 262144 bytes is below the 614400 bytes of random data in the content, so the whole
  // build cannot get through.
  Serve(256 * 1024);
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  // Counting by type demands that the message was logged as an error, which a plain text search
  // would not show.
  EXPECT_TRUE(log_.Count(engine::LogType::Error, "CheckHotFix fail, re-download") > 0);
  EXPECT_EQ(DownloadAsset(), 0);
  EXPECT_EQ(NeedHotFix(), 1);
  EXPECT_FALSE(HotFixBehaviour::curHotfixHadDone);
  // The check in "Game" then starts on what the device has, instead of coming straight back.
  EXPECT_TRUE(HotFixBehaviour::downloadGaveUp);

  // Lifts the cut on the same port, so the bundle addresses in the catalog packed earlier still
  // hold. The update is not recorded again: the failed pass left NeedHotFix at 1, and that alone
  // must bring the flow back to it.
  Serve();
  StartContent();
  EXPECT_EQ(ScriptText(), "print('packaged')\n") << "half an update must not take effect";
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix hotfix complete"));
  EXPECT_EQ(DownloadAsset(), 1);
  EXPECT_EQ(NeedHotFix(), 0);
  StartContent();
  EXPECT_EQ(ScriptText(), kUpdated);
}

TEST_F(HotFixBehaviourTest, ACorruptedBundleIsRefusedAndTheUpdateCompletedLater) {
  PackRemote(kUpdated);
  // The empty first argument means no cut; bundles arrive in full length but with wrong content.
  Serve({}, true);
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_TRUE(log_.Count(engine::LogType::Error, "CheckHotFix fail, re-download") > 0);
  EXPECT_EQ(DownloadAsset(), 0);
  // A new content system must still load the packaged script, since nothing from the refused
  // bundle may be used.
  StartContent();
  EXPECT_EQ(ScriptText(), "print('packaged')\n");

  Serve();
  // Content is started again so that the second pass runs on a fresh system against the repaired
  // backend, with the preferences the failed pass left.
  StartContent();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix hotfix complete"));
  StartContent();
  EXPECT_EQ(ScriptText(), kUpdated);
}

// The catalog still comes from the working backend, because StartContent builds its address from
// base_. Only the bundle addresses inside it lead to the silent server, so the check succeeds and
// the download then hangs at zero bytes.
TEST_F(HotFixBehaviourTest, AStalledDownloadShowsTheLongFiguresAndGivesUpAt601Frames) {
  SilentServer silent;
  PackRemote(kUpdated, silent.Base() + "pilewise/Release/");
  StartContent();
  RecordPendingUpdate();
  HotFixBehaviour* flow = EnterHotfix();
  ASSERT_NE(flow, nullptr);
  std::vector<std::string> figures;
  // Collects each change of the progress text once. The scene is tested first because flow belongs
  // to "Hotfix" and must not be read after that scene has been left.
  ASSERT_TRUE(StepUntil([&] {
    if (InScene("Game")) return true;
    if (flow->ProgressText) {
      const auto& text = flow->ProgressText->text();
      if (!text.empty() && (figures.empty() || figures.back() != text)) figures.push_back(text);
    }
    return false;
  }));

  // At least three different texts are needed: the plain opening figure, the one marked (1/10) and
  // the one marked (10/10).
  ASSERT_GE(figures.size(), 3U);
  EXPECT_THAT(figures.front(), testing::MatchesRegex(R"(0M/[0-9.]+M\.)"));
  EXPECT_THAT(figures, Contains(HasSubstr("M.(1/10)")));
  EXPECT_THAT(figures.back(), HasSubstr("M.(10/10)"));
  EXPECT_TRUE(Logged("HotFixBehaviour Hotfix DownloadAsset Release"));
  EXPECT_TRUE(Logged("HotFixBehaviour Hotfix DownloadAsset LoadSceneAsync Game"));
  // At 1/60 s a frame, 601 frames are about 10 s of virtual time, well below the 60 s stall limit
  // that StartContent sets. The missing 602 line shows that counting ended there.
  EXPECT_TRUE(Logged("preTemp : 0 temp : 0 monitorCount : 601"));
  EXPECT_FALSE(Logged("monitorCount : 602"));
  EXPECT_EQ(DownloadAsset(), 0);
  EXPECT_EQ(NeedHotFix(), 1);
  EXPECT_TRUE(HotFixBehaviour::downloadGaveUp);
}

// Without a remote catalog there is nothing to fetch, and the unset DownloadAsset key reads as 1.
// The pass must then count as complete and clear the pending flag, or the flow would be asked for
// the same update again.
TEST_F(HotFixBehaviourTest, NoChangeWithNothingInterruptedStillFinishesThePass) {
  StartContent(false);
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix no content to load"));
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix hotfix complete"));
  EXPECT_EQ(NeedHotFix(), 0);
  EXPECT_TRUE(HotFixBehaviour::curHotfixHadDone);
}

// No update is recorded, so the absent log line shows that the forced-update step of the check was
// not reached on the way to "Game".
TEST_F(HotFixBehaviourTest, NoPendingUpdateGoesStraightToTheGame) {
  StartContent(false);
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_FALSE(Logged("HotFixBehaviour CheckHotFix forcedupdate"));
}

// Follows the retry window through a tap without network, its return, and a tap with network whose
// check then fails.
TEST_F(HotFixBehaviourTest, NoNetworkWithAnInterruptedDownloadShowsOnlyTheRetryWindow) {
  StartContent();
  RecordPendingUpdate();
  // Marks a download as interrupted; together with the missing network this makes the flow stop at
  // the window.
  PlayerPrefs::SetInt(settings_keys::kDownloadAsset, 0);
  SetDevice([](auto& device) {
    device.internetReachability = engine::NetworkReachability::NotReachable;
  });
  HotFixBehaviour* flow = EnterHotfix();
  ASSERT_NE(flow, nullptr);
  Frames(30);
  ASSERT_TRUE(flow->internetTipWindow);
  EXPECT_TRUE(flow->internetTipWindow->activeSelf());
  EXPECT_FALSE(Logged("HotFixBehaviour CheckHotFix forcedupdate"));
  engine::Animator* animator = flow->windowAnimation.Get();
  ASSERT_NE(animator, nullptr);

  // The tap clears the animator flag at once, while the window object stays active until the
  // closing animation has had its time.
  ASSERT_TRUE(flow->retryButton->Click());
  EXPECT_FALSE(animator->GetBool("On"));
  // After 3 frames of 0.1 s, 0.3 s have passed and the window is still there; two more make 0.5 s,
  // by which time it must be gone.
  Frames(3, 0.1);
  EXPECT_TRUE(flow->internetTipWindow->activeSelf()) << "closes only after its animation";
  Frames(2, 0.1);
  EXPECT_FALSE(flow->internetTipWindow->activeSelf());
  // A further 3.1 s without network bring the window back by itself, with the animator flag set
  // again and no check started.
  Frames(31, 0.1);
  EXPECT_TRUE(flow->internetTipWindow->activeSelf());
  EXPECT_TRUE(animator->GetBool("On"));
  EXPECT_FALSE(Logged("HotFixBehaviour CheckHotFix forcedupdate"));

  SetDevice([](auto& device) {
    device.internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  });
  // No frame is stepped between this tap and the next expectation, so the check has to start
  // within the click itself.
  ASSERT_TRUE(flow->retryButton->Click());
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix forcedupdate 0"));
  // The backend has no remote build, so the check fails and the window asks again.
  ASSERT_TRUE(
      StepUntil([this] { return Logged("HotFixBehaviour CheckHotFix checkHandle Failed"); }));
  EXPECT_TRUE(flow->internetTipWindow->activeSelf());
  EXPECT_TRUE(InScene("Hotfix"));
}

// The remote build does contain dlc_forest, but no preference records it as downloaded, so its
// bundle must not be named for download.
TEST_F(HotFixBehaviourTest, DlcGroupsNeverDownloadedAreLeftOutOfThePass) {
  PackRemote(kUpdated);
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_TRUE(Logged("HotFixBehaviour downLoadLocation  " + base_ +
                     "pilewise/Release/luascripts_assets_all_"));
  // Leaves out the log prefix and the host, so a mention of the group's bundle address in another
  // message would also fail the test.
  EXPECT_FALSE(Logged("pilewise/Release/dlc_forest_"));
}

TEST_F(HotFixBehaviourTest, ADlcGroupDownloadedBeforeIsRefreshed) {
  PackRemote(kUpdated);
  StartContent();
  RecordPendingUpdate();
  // The record of a downloaded group is stored under the HadHotFix key with the group's name
  // appended.
  PlayerPrefs::SetString(AppConfig::HadHotFixKey() + "dlc_forest", "dlc_forest");
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_TRUE(
      Logged("HotFixBehaviour downLoadLocation  " + base_ + "pilewise/Release/dlc_forest_"));
}

// The device as after an application update: the first update brought the DLC group into the
// cache under the old application version's record, which the new version's key no longer finds.
class AfterAnAppUpdateTest : public HotFixBehaviourTest {
 protected:
  // Runs one whole update with the DLC group recorded and restarts the content so that it takes
  // effect. Then it deletes only the group's record, leaving its bundle in the cache. The static
  // flag is reset because it outlives the scene, and the log is cleared so that later expectations
  // see the second update alone.
  void InstallFirstUpdateWithTheDlc() {
    PackRemote(kUpdated);
    StartContent();
    RecordPendingUpdate();
    PlayerPrefs::SetString(AppConfig::HadHotFixKey() + "dlc_forest", "dlc_forest");
    ASSERT_NE(EnterHotfix(), nullptr);
    RunToGame();
    StartContent();
    ASSERT_EQ(ScriptText(), kUpdated);
    PlayerPrefs::DeleteKey(AppConfig::HadHotFixKey() + "dlc_forest");
    PlayerPrefs::Save();
    HotFixBehaviour::curHotfixHadDone = false;
    log_.Clear();
  }
  // A third build whose DLC art changed too.
  void PublishThirdBuild() {
    // The temporary stream is closed at the end of this statement, so the new bytes are on disk
    // before PackRemote reads the folder.
    std::ofstream(source() / "Assets/DLC/Forest/bg.png", std::ios::binary) << "changed forest";
    PackRemote(kThird);
  }
  // Lists catalogs that were downloaded but not yet adopted. The iterator throws if the folder
  // does not exist, so call this only after an update has been through.
  std::vector<std::filesystem::path> PendingCatalogs() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(temp_ / "data" / "DownloadedCatalogs")) {
      if (entry.path().extension() == ".pending") found.push_back(entry.path());
    }
    return found;
  }
  static constexpr const char* kThird = "print('third')\n";
};

TEST_F(AfterAnAppUpdateTest, AnUpdateChangingACachedDlcTakesEffect) {
  InstallFirstUpdateWithTheDlc();
  PublishThirdBuild();
  StartContent();
  // The first pass cleared the pending flag, so the second update has to be recorded anew.
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  EXPECT_TRUE(
      Logged("HotFixBehaviour downLoadLocation  " + base_ + "pilewise/Release/dlc_forest_"));
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix hotfix complete"));
  // The DLC bundle was refreshed along with the others, so no catalog may be left waiting for it.
  EXPECT_THAT(PendingCatalogs(), testing::IsEmpty());
  StartContent();
  EXPECT_EQ(ScriptText(), kThird);
}

// With corrupted bundles the third build's catalog stays pending, and the next start keeps the
// second build's script and says which bundle is lacking.
TEST_F(AfterAnAppUpdateTest, ACatalogHeldBackNamesTheBundleItWaitsFor) {
  InstallFirstUpdateWithTheDlc();
  PublishThirdBuild();
  Serve({}, true);
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  ASSERT_THAT(PendingCatalogs(), testing::SizeIs(1));
  // Cleared so that the message looked for below can only come from the start that follows.
  log_.Clear();
  StartContent();
  EXPECT_EQ(ScriptText(), kUpdated);
  EXPECT_THAT(log_.messages(), Contains(testing::AllOf(HasSubstr("waits for bundle"),
                                                       HasSubstr("luascripts_assets_all"))));
}

TEST_F(AfterAnAppUpdateTest, ASecondUpdateNamesEachLocationToDownloadOnce) {
  InstallFirstUpdateWithTheDlc();
  PublishThirdBuild();
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  // Counts whole messages, so a location named twice gives one entry with a count of 2.
  std::map<std::string, int> named;
  for (const auto& message : log_.messages()) {
    if (message.starts_with("HotFixBehaviour downLoadLocation  ")) ++named[message];
  }
  // Without this the loop below would pass on an empty map.
  ASSERT_FALSE(named.empty());
  for (const auto& [line, count] : named) EXPECT_EQ(count, 1) << line;
}

TEST_F(HotFixBehaviourTest, AFailedDownloadLogsThePartsTextAndItsReasonApart) {
  PackRemote(kUpdated);
  Serve({}, true);
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  RunToGame();
  std::vector<std::string> errors;
  for (const auto& entry : log_.entries()) {
    if (entry.type == engine::LogType::Error) errors.push_back(entry.message);
  }
  // Compares for equality, so the message must stand without the reason attached; the reason is
  // expected in the very next error entry.
  const auto failure = std::find(errors.begin(), errors.end(), "CheckHotFix fail, re-download");
  ASSERT_NE(failure, errors.end()) << testing::PrintToString(errors);
  // Confirms that a following entry exists before failure[1] reads it.
  ASSERT_NE(failure + 1, errors.end());
  EXPECT_THAT(failure[1], HasSubstr("SHA-256"));
}

struct ForcedFailureCase {
  const char* name;
  bool stall;  // else a corrupted bundle
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; failures then show the case's name instead of raw bytes.
void PrintTo(const ForcedFailureCase& value, std::ostream* out) { *out << value.name; }

class ForcedUpdateFailureTest : public HotFixBehaviourTest,
                                public testing::WithParamInterface<ForcedFailureCase> {};

// Runs for a corrupted and for a stalled download. In both, the forced flag must hold the flow in
// "Hotfix" until the button is tapped.
TEST_P(ForcedUpdateFailureTest, AFailedForcedPassWaitsForTheRetryAndThenCompletes) {
  // Declared outside the branch so that the silent port stays open for the whole test.
  std::optional<SilentServer> silent;
  if (GetParam().stall) {
    silent.emplace();
    PackRemote(kUpdated, silent->Base() + "pilewise/Release/");
  } else {
    PackRemote(kUpdated);
    Serve({}, true);
  }
  StartContent();
  RecordPendingUpdate(1);
  HotFixBehaviour* flow = EnterHotfix();
  ASSERT_NE(flow, nullptr);
  // Stops at either outcome, so a wrongly skipped update is reported at once by the next assertion
  // instead of after the full frame limit.
  ASSERT_TRUE(
      StepUntil([this, flow] { return InScene("Game") || flow->internetTipWindow->activeSelf(); }));
  ASSERT_TRUE(InScene("Hotfix")) << "a forced update may not be skipped";
  EXPECT_TRUE(flow->internetTipWindow->activeSelf());
  // 700 frames exceed the 601 after which a stalled download is given up, so a later move to
  // "Game" without a tap would show here.
  Frames(700);
  EXPECT_TRUE(InScene("Hotfix")) << "the window waits for a tap";
  EXPECT_FALSE(HotFixBehaviour::downloadGaveUp);
  EXPECT_FALSE(HotFixBehaviour::curHotfixHadDone);
  EXPECT_EQ(DownloadAsset(), 0);

  // Packed again because in the stalled case the old catalog names the silent server. The content
  // system is then replaced while the scene stays loaded, so the same flow object handles the
  // retry.
  PackRemote(kUpdated);
  Serve();
  StartContent();
  ASSERT_TRUE(flow->retryButton->Click());
  RunToGame();
  EXPECT_TRUE(Logged("HotFixBehaviour CheckHotFix hotfix complete"));
  StartContent();
  EXPECT_EQ(ScriptText(), kUpdated);
}

// The generator puts the case name into the test name, which is why the names hold only letters.
INSTANTIATE_TEST_SUITE_P(Failures, ForcedUpdateFailureTest,
                         testing::Values(ForcedFailureCase{"corrupted", false},
                                         ForcedFailureCase{"stalled", true}),
                         [](const auto& param) { return std::string(param.param.name); });

struct LanguageCase {
  const char* culture;
  const char* checking;
  int shownTitle;  // 0 English, 1 German, 2 Japanese
};

void PrintTo(const LanguageCase& value, std::ostream* out) { *out << value.culture; }

class HotFixLanguageTest : public HotFixBehaviourTest,
                           public testing::WithParamInterface<LanguageCase> {};

// The missing network and the interrupted download keep the flow in "Hotfix", where its texts and
// titles can be read.
TEST_P(HotFixLanguageTest, TheCultureNameChoosesTextsAndTitle) {
  SetDevice([](auto& device) {
    device.cultureName = GetParam().culture;
    device.internetReachability = engine::NetworkReachability::NotReachable;
  });
  PlayerPrefs::SetInt(settings_keys::kDownloadAsset, 0);
  StartContent(false);
  HotFixBehaviour* flow = EnterHotfix();
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->languages[0], GetParam().checking);
  EXPECT_EQ(flow->country, GetParam().shownTitle);
  // The order matches the values of shownTitle, so the index of a title can be compared with it
  // directly.
  const std::array<engine::GameObject*, 3> titles{flow->loadingTextImage.Get(),
                                                  flow->loadingTextImageGerman.Get(),
                                                  flow->loadingTextImageJapan.Get()};
  // Exactly one title may be active: for "de-DE" that is index 1, and 0 and 2 must be off.
  for (std::size_t i = 0; i < titles.size(); ++i) {
    ASSERT_NE(titles[i], nullptr);
    EXPECT_EQ(titles[i]->activeSelf(), static_cast<int>(i) == GetParam().shownTitle) << i;
  }
}

// "de-AT" expects English, so the full culture name decides and not the language part alone.
INSTANTIATE_TEST_SUITE_P(
    Cultures, HotFixLanguageTest,
    testing::Values(LanguageCase{"de-DE", "Überprüfe auf Ressourcen Updates…", 1},
                    LanguageCase{"de-AT", "Checking for resource updates…", 0},
                    LanguageCase{"ja-JP", "リソースの更新を確認中…", 2},
                    LanguageCase{"en-US", "Checking for resource updates…", 0}));

TEST_F(HotFixBehaviourTest, TheSpecialBackgroundAndLogoAreShownWhenAllowed) {
  PlayerPrefs::SetInt(settings_keys::kDlcSpecialCanShow, 1);
  PlayerPrefs::SetInt(settings_keys::kAllDlcDownloaded, 1);
  PlayerPrefs::SetInt(settings_keys::kDownloadAsset, 0);
  SetDevice([](auto& device) {
    device.internetReachability = engine::NetworkReachability::NotReachable;
  });
  StartContent(false);
  HotFixBehaviour* flow = EnterHotfix();
  ASSERT_NE(flow, nullptr);
  // Waits for both sprites, for at most 600 frames or 10 s of virtual time, as they do not have to
  // be there on the first frame.
  ASSERT_TRUE(
      StepUntil([flow] { return flow->Bg->sprite() && flow->Logo->sprite(); }, 1.0 / 60, 600));
  // 10 and 200 are the red values of the images the fixture paints, which tells the two apart.
  EXPECT_EQ(flow->Bg->sprite()->texture()->GetPixel(0, 0).r, 10);
  EXPECT_EQ(flow->Logo->sprite()->texture()->GetPixel(0, 0).r, 200);
}

// Same setting as the test before except that kAllDlcDownloaded stays unset, so the permission
// alone must not be enough.
TEST_F(HotFixBehaviourTest, TheSpecialBackgroundIsNotShownWithoutEveryDlc) {
  PlayerPrefs::SetInt(settings_keys::kDlcSpecialCanShow, 1);
  PlayerPrefs::SetInt(settings_keys::kDownloadAsset, 0);
  SetDevice([](auto& device) {
    device.internetReachability = engine::NetworkReachability::NotReachable;
  });
  StartContent(false);
  HotFixBehaviour* flow = EnterHotfix();
  ASSERT_NE(flow, nullptr);
  // An absence gives no event to wait for, so a fixed half second is stepped.
  Frames(30);
  EXPECT_EQ(flow->Bg->sprite(), nullptr);
  EXPECT_EQ(flow->Logo->sprite(), nullptr);
}

}  // namespace
