/*
 * Records each progress report the "Hotfix" scene publishes while an update runs, then checks the
 * recorded sequence once the game scene is reached. One test lets the download finish, the other
 * points the bundles at a server that never answers. The listener is shared by the whole process,
 * so the fixture sets it before a scene is entered and clears it at the end.
 */
#include "startup/hotfix_progress.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "hotfix_flow_fixture.hpp"
#include "startup/hot_fix_behaviour.hpp"

namespace {

using testing::AllOf;
using testing::Contains;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using namespace startup_test;

// Collects what the scene reports while it lives.
class HotfixProgressTest : public HotfixFlowTest {
 protected:
  HotfixProgressTest() {
    HotfixProgress::Listen([this](const HotfixProgress& progress) { seen.push_back(progress); });
  }
  // The engine belongs to the base class and is destroyed after `seen`; a report made during that
  // teardown would otherwise be pushed into a dead vector.
  ~HotfixProgressTest() override { HotfixProgress::Listen({}); }

  std::vector<HotfixProgress> seen;
};

TEST_F(HotfixProgressTest, AnUpdatePassReportsItsStatusFiguresAndBarThenItsEnd) {
  PackRemote("print('updated')\n");
  StartContent();
  RecordPendingUpdate();
  ASSERT_NE(EnterHotfix(), nullptr);
  ASSERT_TRUE(StepUntil([this] { return InScene("Game"); }));

  ASSERT_FALSE(seen.empty());
  EXPECT_THAT(seen, Contains(AllOf(Field(&HotfixProgress::status, "Checking for resource updates…"),
                                   Field(&HotfixProgress::figures, IsEmpty()))));
  EXPECT_THAT(seen, Contains(Field(&HotfixProgress::status,
                                   HasSubstr("Downloading update resource directory…"))));
  // The figures are the scene's own text, and the bar goes with the download's fraction.
  EXPECT_THAT(seen, Contains(AllOf(
                        Field(&HotfixProgress::status, "Loading resource updates…"),
                        Field(&HotfixProgress::figures, MatchesRegex(R"([0-9.]+M/[0-9.]+M\.)")))));
  EXPECT_THAT(seen, Contains(Field(&HotfixProgress::status, "Download completed.")));
  // Checking has no download to measure, so only a value strictly between the ends proves
  // movement: 0.4 counts, while 0 and 1 could each be a bar standing still.
  bool selfRunning = false;
  for (const auto& progress : seen) {
    EXPECT_GE(progress.fraction, 0.0F);
    EXPECT_LE(progress.fraction, 1.0F);
    if (progress.status == "Checking for resource updates…" && progress.fraction > 0.0F &&
        progress.fraction < 0.99F) {
      selfRunning = true;
    }
  }
  EXPECT_TRUE(selfRunning) << "the self-running bar is reported as it moves";
  // Together these two checks mean that no report follows the end and that it is announced once.
  EXPECT_TRUE(seen.back().ended);
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& p) { return p.ended; }), 1);
}

// The catalog still comes from the backend and only the bundles lie at the silent address, so the
// flow gets as far as the download and then receives no bytes. The game scene must be reached all
// the same.
TEST_F(HotfixProgressTest, AStalledDownloadReportsTheLongFigures) {
  SilentServer silent;
  PackRemote("print('updated')\n", silent.Base() + "pilewise/Release/");
  StartContent();
  RecordPendingUpdate();
  HotFixBehaviour* flow = EnterHotfix();
  ASSERT_NE(flow, nullptr);
  ASSERT_TRUE(StepUntil([this] { return InScene("Game"); }));
  EXPECT_THAT(seen, Contains(Field(&HotfixProgress::figures, HasSubstr("M.(10/10)"))));
  EXPECT_TRUE(seen.back().ended);
}

}  // namespace
