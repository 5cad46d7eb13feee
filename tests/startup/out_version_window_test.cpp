/*
 * Checks the window that tells a player the version is out of date or the update could not be
 * fetched: its texts by device culture, its buttons and the mail it composes. The first fixture
 * holds the scene still and fills the window directly through SetContent. The second lets a
 * catalog request go unanswered until the flow itself brings up the window, then follows try again
 * and cancel. Both drive the scene through HotfixFlowTest and read outcomes from widgets, flow
 * flags, stored preferences and the captured log.
 */
#include "startup/out_version_window.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/app_config.hpp"
#include "hotfix_flow_fixture.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/text.hpp"
#include "startup/hot_fix_behaviour.hpp"

namespace {

using engine::PlayerPrefs;
using testing::HasSubstr;
using testing::Not;
using namespace startup_test;

// The window of the "Hotfix" scene, held there by a device without network whose download was
// interrupted (the flow then waits for a retry and leaves the window alone).
class OutVersionWindowTest : public HotfixFlowTest {
 protected:
  // Sets the stored download state and the network before the scene is entered, so the flow meets
  // them from its first frame. Only reachability is changed here, so a culture the test set
  // earlier stays. Returns null when the flow or its window is missing; callers assert on that
  // before using it.
  OutVersionWindow* Window() {
    PlayerPrefs::SetInt(settings_keys::kDownloadAsset, 0);
    SetDevice([](auto& device) {
      device.internetReachability = engine::NetworkReachability::NotReachable;
    });
    StartContent(false);
    HotFixBehaviour* flow = EnterHotfix();
    if (flow == nullptr) return nullptr;
    Frames(2);
    return flow->outVersionWindow.Get();
  }
};

// The number in brackets is the second argument: "1.3.0" and 5 give "1.3.0(5)". The current
// version's number is taken from AppConfig, so this test need not change with it.
TEST_F(OutVersionWindowTest, OutOfDateOnAGermanDevice) {
  SetDevice([](auto& device) { device.cultureName = "de-DE"; });
  OutVersionWindow* window = Window();
  ASSERT_NE(window, nullptr);
  window->SetContent("1.3.0", 5, false, "");
  EXPECT_THAT(window->content->text(), HasSubstr("auf Version 1.3.0(5) oder höher"));
  EXPECT_EQ(window->versionTextDes->text(),
            "Aktuelle Version ist Version 1.2.0(" + AppConfig::CodeVersion() + ").");
  EXPECT_EQ(window->updateTextDes->text(), "Aktualisieren");
  EXPECT_EQ(window->contactUsTextDes->text(), "Kontaktiere den Kundenservice.");
  EXPECT_EQ(window->cancelTextDes->text(), "Abbrechen");
  EXPECT_TRUE(window->gameObject().activeSelf());
}

// The culture is Austrian German, yet English texts are expected: "de-AT" does not get the texts
// "de-DE" gets. The time-out form shows neither the version nor the code, and the suffix is
// appended as it is, hence "resources.!".
TEST_F(OutVersionWindowTest, TheTimeOutFormPutsTheSuffixRightAfterTheFullStop) {
  SetDevice([](auto& device) { device.cultureName = "de-AT"; });
  OutVersionWindow* window = Window();
  ASSERT_NE(window, nullptr);
  window->SetContent("1.2.0", 24060401, true, "!");
  EXPECT_EQ(window->content->text(), "Failed to fetch hotfix resources.!");
  EXPECT_EQ(window->updateTextDes->text(), "Update");
}

TEST_F(OutVersionWindowTest, UpdateOpensTheStorePageOnlyWithoutAnAction) {
  OutVersionWindow* window = Window();
  ASSERT_NE(window, nullptr);
  window->SetContent("1.3.0", 5, false, "");
  ASSERT_TRUE(window->updateBtn->Click());
  EXPECT_TRUE(log_.Contains(std::string("open URL: ") + OutVersionWindow::kStorePage));

  // Cleared so that the store page opened by the first click cannot be mistaken for one opened by
  // the second. Once an action is set, it takes the place of the store page.
  log_.Clear();
  int pressed = 0;
  window->SetUpdataCallBack([&pressed] { ++pressed; });
  ASSERT_TRUE(window->updateBtn->Click());
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(log_.Contains("open URL:"));
}

// Click reports whether the button took the tap: false while it is hidden, true once
// SetCancelCallBack has shown it, and false again after the first cancel.
TEST_F(OutVersionWindowTest, TheCancelButtonStaysHiddenUntilACancelActionIsSet) {
  OutVersionWindow* window = Window();
  ASSERT_NE(window, nullptr);
  window->SetContent("1.3.0", 5, false, "");
  ASSERT_TRUE(window->cancelBtn);
  EXPECT_FALSE(window->cancelBtn->gameObject().activeSelf());
  EXPECT_FALSE(window->cancelBtn->Click());

  int cancelled = 0;
  window->SetCancelCallBack([&cancelled] { ++cancelled; });
  EXPECT_TRUE(window->cancelBtn->gameObject().activeSelf());
  ASSERT_TRUE(window->cancelBtn->Click());
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(log_.Contains("CancelClick"));
  EXPECT_FALSE(window->cancelBtn->Click()) << "a cancel is taken once";
}

TEST_F(OutVersionWindowTest, ContactUsOpensAMailWithTheDeviceDetails) {
  // Stored before the window is used, since the mail body quotes this id.
  PlayerPrefs::SetString(settings_keys::kLastId, "4711");
  OutVersionWindow* window = Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->contactUs->Click());
  // The window logs the mail twice, as plain text after "result " and as the escaped address after
  // "open URL: ". The loop keeps the last message of each kind, and an empty string fails the
  // checks below.
  const auto messages = log_.messages();
  std::string result;
  std::string opened;
  for (const auto& message : messages) {
    if (message.starts_with("result ")) result = message;
    if (message.starts_with("open URL: ")) opened = message;
  }
  EXPECT_THAT(result, HasSubstr(std::string("result mailto:") + OutVersionWindow::kSupportMail +
                                "?subject=Glimmora 1.2.0&body=My suggestion or problem is:\n"));
  EXPECT_THAT(result, HasSubstr("Game_Version = 1.2.0;\nUserId = 4711;\n"));
  EXPECT_THAT(result, HasSubstr("Model = Google Pixel 6a;\n"));
  EXPECT_THAT(result, HasSubstr("Screen = (1080*2400);\nLanguage = English;\nCountry = en-US;\n"));
  EXPECT_THAT(result, testing::ContainsRegex(R"(TimeZone=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8};)"));
  // The escaped form of the text above: a space becomes %20, a line break %0A, and the full-width
  // colon after "Tips" its three UTF-8 bytes, %EF%BC%9A.
  EXPECT_THAT(opened, HasSubstr(std::string("open URL: mailto:") + OutVersionWindow::kSupportMail +
                                "?subject=Glimmora%201.2.0"
                                "&body=My%20suggestion%20or%20problem%20is:%0A%0A"));
  EXPECT_THAT(opened, HasSubstr("Tips%EF%BC%9APlease"));
  // The log prefix contains a space itself, so it is cut off before the address is searched for
  // one.
  EXPECT_THAT(opened.substr(std::string("open URL: ").size()), Not(HasSubstr(" ")));
}

// The time-out window of the flow: a catalog check that never answers outlasts S_WaitHandTime.
struct TimeoutCase {
  // Stored as the forced flag of the pending update; 1 takes the cancel button away.
  int forced;
  // Stored under kDownloadAsset before the scene is entered; with 0 the message gains the "!"
  // suffix.
  int downloadAsset;
  const char* message;
  bool cancelShown;
  // The static flag expected once the window shows; in the cases below it is true exactly where
  // cancel is offered.
  bool timeoutAndNotForced;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TimeoutCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const TimeoutCase& value, std::ostream* out) {
  *out << "forced " << value.forced << ", DownloadAsset " << value.downloadAsset;
}

// The "Hotfix" scene with an update pending and a content server that never answers.
class TimeOutWindowTest : public HotfixFlowTest {
 protected:
  // Enters the scene and runs frames until its wait has expired into the time-out window;
  // null when the scene, its window or the window's showing is missing.
  HotFixBehaviour* ExpireTheWait(int forced = 0, int downloadAsset = 1) {
    // Here the catalog itself lies at the silent address, so the flow is held in its check and
    // never gets to a download.
    StartContent(true, silent_.Base() + "pilewise/Release/catalog.json");
    RecordPendingUpdate(forced);
    PlayerPrefs::SetInt(settings_keys::kDownloadAsset, downloadAsset);
    HotFixBehaviour* flow = EnterHotfix();
    OutVersionWindow* window = flow == nullptr ? nullptr : flow->outVersionWindow.Get();
    // Up to 200 frames of 0.5 give the wait 100 virtual seconds to run out; a longer wait would
    // return null here and fail the caller's assertion.
    if (window == nullptr || !StepUntil(Showing(window), 0.5, 200)) return nullptr;
    return flow;
  }
  // Holds a plain pointer, so the condition may only be used while the "Hotfix" scene, which owns
  // the window, is still loaded.
  static std::function<bool()> Showing(OutVersionWindow* window) {
    return [window] { return window->gameObject().activeSelf(); };
  }

 private:
  // Nothing calls accept on it: the system completes connections from the listen queue, so a
  // client waits for an answer instead of being refused at once. As a member it stays open for the
  // whole test.
  SilentServer silent_;
};

// Adds the parameters on top of the shared fixture, so that plain TEST_F tests can use
// ExpireTheWait as well.
class HotfixTimeoutTest : public TimeOutWindowTest,
                          public testing::WithParamInterface<TimeoutCase> {};

TEST_P(HotfixTimeoutTest, TheWaitExpiresIntoTheFailureWindow) {
  const auto& param = GetParam();
  HotFixBehaviour* flow = ExpireTheWait(param.forced, param.downloadAsset);
  ASSERT_NE(flow, nullptr);
  OutVersionWindow* window = flow->outVersionWindow.Get();
  EXPECT_EQ(window->content->text(), param.message);
  EXPECT_EQ(window->cancelBtn->gameObject().activeSelf(), param.cancelShown);
  EXPECT_EQ(HotFixBehaviour::timeoutAndNotForced, param.timeoutAndNotForced);
  EXPECT_FALSE(flow->openUpdateFill);
  EXPECT_TRUE(InScene("Hotfix"));
  flow->StopAllCoroutines();  // the check in flight is the silent server's
}

// Goes through both buttons in one run. Try again must clear the flag, hide the window and start a
// check that times out anew; only then is cancel pressed, which marks the hotfix as done for this
// run and lets the game start. The stored pending flag stays 1.
TEST_F(TimeOutWindowTest, CancellingTheTimeOutStartsTheGameAndTryAgainChecksAnew) {
  HotFixBehaviour* flow = ExpireTheWait();
  ASSERT_NE(flow, nullptr);
  OutVersionWindow* window = flow->outVersionWindow.Get();
  Frames(1);  // a tap comes in a later frame than the one that showed the window

  ASSERT_TRUE(window->updateBtn->Click());
  EXPECT_TRUE(log_.Contains("HotFixBehaviour CheckHotFix tryagain"));
  EXPECT_FALSE(HotFixBehaviour::timeoutAndNotForced);
  EXPECT_FALSE(window->gameObject().activeSelf()) << "a new check hides the window";
  ASSERT_TRUE(StepUntil(Showing(window), 0.5, 200));
  Frames(1);

  ASSERT_TRUE(window->cancelBtn->Click());
  EXPECT_TRUE(log_.Contains("HotFixBehaviour CheckHotFix cancel"));
  EXPECT_TRUE(HotFixBehaviour::curHotfixHadDone);
  EXPECT_TRUE(StepUntil([this] { return InScene("Game"); }));
  EXPECT_EQ(PlayerPrefs::GetInt(settings_keys::kNeedHotFix), 1) << "the update stays pending";
}

// Unlike the test above, no frame runs between the window showing and the tap, so the buttons have
// to be wired by the time the window becomes active.
TEST_F(TimeOutWindowTest, TheTimeOutWindowTakesATapInTheFrameThatShowedIt) {
  HotFixBehaviour* flow = ExpireTheWait();
  ASSERT_NE(flow, nullptr);
  OutVersionWindow* window = flow->outVersionWindow.Get();

  ASSERT_TRUE(window->updateBtn->Click());
  EXPECT_TRUE(log_.Contains("HotFixBehaviour CheckHotFix tryagain"));
  EXPECT_FALSE(window->gameObject().activeSelf()) << "a new check hides the window";

  // Frames after the window first showed up must not wire its buttons a second time.
  ASSERT_TRUE(StepUntil(Showing(window), 0.5, 200));
  Frames(2);
  // Counts calls per tap: a button wired twice would run the action twice and leave 2 here.
  int pressed = 0;
  window->SetUpdataCallBack([&pressed] { ++pressed; });
  ASSERT_TRUE(window->updateBtn->Click());
  EXPECT_EQ(pressed, 1);
  flow->StopAllCoroutines();  // the check in flight is the silent server's
}

// The first row is an optional update, which may be cancelled. The second is forced, so cancel is
// withheld. The third is not forced, but its DownloadAsset of 0 withholds cancel too and adds the
// suffix; cancel thus needs forced 0 together with DownloadAsset 1.
INSTANTIATE_TEST_SUITE_P(
    Forms, HotfixTimeoutTest,
    testing::Values(TimeoutCase{0, 1, "Failed to fetch hotfix resources.", true, true},
                    TimeoutCase{1, 1, "Failed to fetch hotfix resources.", false, false},
                    TimeoutCase{0, 0, "Failed to fetch hotfix resources.!", false, false}));

}  // namespace
