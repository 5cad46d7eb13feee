/*
 * Checks the terminal progress bar on a string stream with a clock moved by hand. The first tests
 * cover its pure parts, the cells with percentage and the status text. The last one runs the whole
 * path: progress reports and log lines both reach the bar, which erases and redraws itself around
 * the log output. Destroying the bar ends its hold on both.
 */
#include "startup/hotfix_progress_bar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "platform/engine/log.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "startup/hotfix_progress.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Returns to the start of the line and clears all of it, so a shorter text leaves no remains of a
// longer one.
constexpr const char* kErase = "\r\x1b[2K";

// A fraction and the exact text expected for it: 20 cells and a percentage padded to three places.
struct TailCase {
  float fraction;
  const char* tail;
};

void PrintTo(const TailCase& value, std::ostream* out) { *out << value.fraction; }

class HotfixProgressBarTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(HotfixProgressBarTail, CellsAndPercentAreRoundedDownAndKeptInRange) {
  EXPECT_EQ(HotfixProgressBar::Tail(GetParam().fraction), GetParam().tail);
}

// 0.42F is stored slightly below 0.42 and must still show 42. Values outside 0 to 1 go to the
// nearer end, and NaN, which ordinary comparisons would let through, counts as 0.
INSTANTIATE_TEST_SUITE_P(Fractions, HotfixProgressBarTail,
                         ::testing::Values(TailCase{0.0F, "  [....................]   0%"},
                                           TailCase{0.42F, "  [########............]  42%"},
                                           TailCase{0.99F, "  [###################.]  99%"},
                                           TailCase{0.999F, "  [###################.]  99%"},
                                           TailCase{1.0F, "  [####################] 100%"},
                                           TailCase{1.5F, "  [####################] 100%"},
                                           TailCase{-0.25F, "  [....................]   0%"},
                                           TailCase{std::nanf(""),
                                                    "  [....................]   0%"}));

// The separating space may appear only when both parts are present.
TEST(HotfixProgressBarText, StatusThenFigures) {
  HotfixProgress progress;
  progress.status = "Loading resource updates…";
  progress.figures = "3.125M/20M.";
  EXPECT_EQ(HotfixProgressBar::Text(progress), "Loading resource updates… 3.125M/20M.");
  progress.figures.clear();
  EXPECT_EQ(HotfixProgressBar::Text(progress), "Loading resource updates…");
  progress.status.clear();
  progress.figures = "0M/1M.";
  EXPECT_EQ(HotfixProgressBar::Text(progress), "0M/1M.");
}

// The scene's reports drawn on a string stream, among log lines.
TEST(HotfixProgressBar, DrawsTheScenesReportsUnderTheLogAndLeavesOutTheFrameLines) {
  std::ostringstream out;
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  {
    // The inner block limits the bar's life, so its destructor runs before the final expectations.
    HotfixProgressBar bar(
        out, [] { return 100; }, [&now] { return now; });
    HotfixProgress progress;
    progress.status = "Loading resource updates…";
    progress.figures = "3.125M/20M.";
    // 3.125 of 20 is 0.15625, which makes 3.125 cells and 15.625 percent, drawn as 3 cells and
    // 15%.
    progress.fraction = 0.15625F;
    HotfixProgress::Report(progress);
    // Starts with the prefix by which the flow's per-frame download lines are recognised.
    const std::string frameLine =
        std::string(HotFixBehaviour::kDownloadFrameLine) + "3.1 temp : 3.125 monitorCount : 0";
    engine::Log::Info(frameLine);
    engine::Log::Error("CheckHotFix fail, re-download cut");
    // The expected output is the bar, the error line in its place, and the bar again below it. The
    // frame line leaves no trace, not even a redraw.
    EXPECT_EQ(out.str(), std::string(kErase) +
                             "Loading resource updates… 3.125M/20M.  [###.................]  15%" +
                             kErase + "[error] CheckHotFix fail, re-download cut\n" + kErase +
                             "Loading resource updates… 3.125M/20M.  [###.................]  15%");

    // After an ended report there is no bar to protect, so the same frame line is now printed like
    // any other.
    HotfixProgress ended;
    ended.ended = true;
    HotfixProgress::Report(ended);
    // Emptied so that the next comparison covers only what follows.
    out.str({});
    engine::Log::Info(frameLine);
    EXPECT_EQ(out.str(), "[info] " + frameLine + "\n") << "with the scene gone, lines are plain";
    // Reporting again one second later brings the bar back, so there is one on the stream for the
    // destructor to erase.
    now += 1s;
    HotfixProgress::Report(progress);
  }
  EXPECT_THAT(out.str(), HasSubstr("15%"));
  EXPECT_TRUE(out.str().ends_with(kErase)) << "the bar is erased when the run ends";
  EXPECT_FALSE(HotfixProgress::Listening());
  // Emptied once more, so the last check sees only what a log line writes after the bar has gone.
  out.str({});
  engine::Log::Info("after the run");
  EXPECT_THAT(out.str(), Not(HasSubstr("after the run"))) << "the echo is given back";
}

}  // namespace
