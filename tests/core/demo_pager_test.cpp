#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/texture.hpp"
#include "support/png_file.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine::Color32;
using testing_support::ReadPngFile;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

bool Near(Color32 c, int r, int g, int b) {
  return std::abs(c.r - r) <= 6 && std::abs(c.g - g) <= 6 && std::abs(c.b - b) <= 6;
}

// The demo window's pager on the default 1080 x 2400 phone (window centre at screen y 1200,
// canvas scale about 1.118): a 600-unit viewport above the window's centre and a row of four dots
// below it, the one of the reported page covered by a white marker.
constexpr int kPageRowY = 1284;  // above the pages' labels
constexpr int kViewportLeft = 240;
constexpr int kViewportRight = 840;
constexpr int kDotY = 1120;
constexpr int kDotX[] = {480, 520, 560, 600};
// The pages' colours, in page order.
constexpr int kPageColours[][3] = {{217, 77, 140}, {51, 115, 230}, {26, 153, 140}, {140, 77, 217}};

// Which page fills the viewport's row (-1: none, as while the strip slides) and which dot is lit
// (-1: none or several).
struct PagerView {
  int page = -1;
  int litDot = -1;
};

PagerView Read(const engine::Texture2D& screen) {
  PagerView view;
  for (int page = 0; page < 4; ++page) {
    const auto* colour = kPageColours[page];
    bool fills = true;
    for (int x = kViewportLeft; x <= kViewportRight && fills; ++x) {
      fills = Near(screen.GetPixel(x, kPageRowY), colour[0], colour[1], colour[2]);
    }
    if (fills) view.page = page;
  }
  int lit = 0;
  for (int dot = 0; dot < 4; ++dot) {
    const Color32 c = screen.GetPixel(kDotX[dot], kDotY);
    if (c.r > 240 && c.g > 240 && c.b > 240) {
      view.litDot = dot;
      ++lit;
    }
  }
  if (lit != 1) view.litDot = -1;
  return view;
}

class DemoPager : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }
  testing_support::TempDir folder;
};

TEST_F(DemoPager, TheSwipeAndTheJumpTurnTheStripAndTheDotsFollowTheReportedPage) {
  // A picture every 4 frames (both runs write the same names; the second run's stay): the
  // strip rests on each page for more than 4 frames.
  const auto pictures = folder / "pictures";
  const auto run =
      RunPilewise("demo --frames 120 --data " + ShellQuote((folder / "data").string()) +
                  " --snapshot-every 4 --snapshot-dir " + ShellQuote(pictures.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const auto reportedOne = run.output.find("[demo] pager reports page 1\n");
  const auto jump = run.output.find("[demo] pager jumps from page 1 to page 3\n");
  const auto reportedThree = run.output.find("[demo] pager reports page 3\n");
  EXPECT_NE(reportedOne, std::string::npos) << run.output;
  EXPECT_NE(jump, std::string::npos) << run.output;
  EXPECT_NE(reportedThree, std::string::npos) << run.output;
  EXPECT_LT(reportedOne, jump);
  EXPECT_LT(jump, reportedThree);

  // In frame order, the pages the pictures show at rest with their lit dot: the first page
  // first, then the second, then the last (the jump passes the third without resting).
  std::vector<int> restingPages;
  for (int frame = 4; frame <= 120; frame += 4) {
    const std::string digits = std::to_string(frame);
    const auto screen =
        ReadPngFile(pictures / ("frame_" + std::string(6 - digits.size(), '0') + digits + ".png"));
    ASSERT_NE(screen, nullptr) << frame;
    const PagerView view = Read(*screen);
    if (view.page < 0 || view.page != view.litDot) continue;
    if (restingPages.empty() || restingPages.back() != view.page) {
      restingPages.push_back(view.page);
    }
  }
  EXPECT_THAT(restingPages, ::testing::ElementsAre(0, 1, 3));
}

}  // namespace
