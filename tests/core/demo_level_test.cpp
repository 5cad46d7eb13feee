#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "devserver/analytics_rows.hpp"
#include "platform/engine/texture.hpp"
#include "support/png_file.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine::Color32;
using ::testing::HasSubstr;
using testing_support::ReadPngFile;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

namespace fs = std::filesystem;

bool Near(Color32 c, int r, int g, int b) {
  return std::abs(c.r - r) <= 4 && std::abs(c.g - g) <= 4 && std::abs(c.b - b) <= 4;
}

// What one band of the screen shows of the demo's tile pictures: pixels of the tiles' cream
// face, and which kinds' symbol colours appear among them.
struct TileBand {
  int facePixels = 0;
  std::set<int> kinds;
};

TileBand ReadBand(const engine::Texture2D& screen, int fromY, int toY) {
  // The symbol colours of the six tile pictures, in kind order.
  static constexpr int kSymbols[][3] = {{214, 48, 49}, {9, 132, 227},  {0, 160, 90},
                                        {240, 160, 0}, {140, 60, 200}, {230, 80, 160}};
  TileBand band;
  for (int y = fromY; y < toY; ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const Color32 c = screen.GetPixel(x, y);
      if (Near(c, 250, 240, 215)) ++band.facePixels;
      for (int kind = 0; kind < 6; ++kind) {
        if (Near(c, kSymbols[kind][0], kSymbols[kind][1], kSymbols[kind][2])) {
          band.kinds.insert(kind + 1);
        }
      }
    }
  }
  return band;
}

// The demo with its default frames, work folder kept, pictures in a folder of the test: the
// scripts play their level to the end, post its row and the demo keeps its two pictures. On the
// 1080 x 2400 phone the tray lies around y 574 (screen pixels, y up), the board above y 700.
// One demo serves the whole suite; it takes a while.
class DemoLevel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing_support::HasPilewise()) return;
    folder = std::make_unique<testing_support::TempDir>();
    pictures = *folder / "pictures";
    run = RunPilewise("demo --keep --data " + ShellQuote((*folder / "data").string()) +
                      " --pictures " + ShellQuote(pictures.string()));
    static constexpr std::string_view kKept = "demo: kept the work folder ";
    if (const auto at = run.output.find(kKept); at != std::string::npos) {
      const auto end = run.output.find('\n', at);
      work = run.output.substr(at + kKept.size(), end - at - kKept.size());
    }
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!work.empty()) fs::remove_all(work, ignored);
    folder.reset();
  }
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }

  static inline std::unique_ptr<testing_support::TempDir> folder;
  static inline fs::path pictures;
  static inline testing_support::ProgramResult run;
  static inline fs::path work;
};

TEST_F(DemoLevel, PlaysTheLevelToItsEndAndTheBackendHoldsItsRow) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // A fixed seed: the same deal and the same plays every time.
  EXPECT_THAT(run.output,
              HasSubstr("demo: the scripts played the level: [demo] level won: 30 picks, 10 "
                        "triples, 10 coins, 0 tiles left (seed 20261223)"));
  ASSERT_FALSE(work.empty()) << run.output;

  // Read from the backend's own store: both runs ended the level and each posted one row.
  std::vector<nlohmann::json> levelRows;
  for (const auto& row : devserver::AnalyticsRows(work / "analytics.sqlite").All()) {
    auto fields = nlohmann::json::parse(row);
    if (fields.value("event", "") == "DemoLevel") levelRows.push_back(std::move(fields));
  }
  ASSERT_EQ(levelRows.size(), 2U) << run.output;
  for (const auto& row : levelRows) {
    EXPECT_EQ(row.value("outcome", ""), "won") << row;
    EXPECT_EQ(row.value("picks", 0), 30) << row;
    EXPECT_EQ(row.value("triples", 0), 10) << row;
    EXPECT_EQ(row.value("coins", 0), 10) << row;
    EXPECT_EQ(row.value("seed", 0), 20261223) << row;
    EXPECT_EQ(row.value("level", 0), 1) << row;
    EXPECT_EQ(row.value("codeVersion", ""), "24060500") << row;
  }
}

TEST_F(DemoLevel, KeepsPicturesOfTheLevelUnderWayAndFinished) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto underWay = ReadPngFile(pictures / "level-under-way.png");
  const auto finished = ReadPngFile(pictures / "level-finished.png");
  ASSERT_NE(underWay, nullptr) << run.output;
  ASSERT_NE(finished, nullptr) << run.output;
  EXPECT_THAT(run.output, HasSubstr((pictures / "level-under-way.png").string()));
  EXPECT_THAT(run.output, HasSubstr((pictures / "level-finished.png").string()));

  // Under way (14 picks): tiles of several kinds still on the board, and the two tiles the tray
  // then holds, each a tile picture's face of about 130 x 150 pixels.
  const TileBand board = ReadBand(*underWay, 700, 2000);
  const TileBand tray = ReadBand(*underWay, 480, 680);
  EXPECT_GT(board.facePixels, 8 * 15000);
  EXPECT_GE(board.kinds.size(), 3U);
  EXPECT_GT(tray.facePixels, 2 * 8000);
  EXPECT_LT(tray.facePixels, 3 * 15000);
  // Finished and won: no tile's symbol left on the board (the result's white text edges come
  // near the face colour, the symbols' colours they never reach), and an empty tray.
  EXPECT_THAT(ReadBand(*finished, 700, 2000).kinds, ::testing::IsEmpty());
  EXPECT_EQ(ReadBand(*finished, 480, 680).facePixels, 0);
}

}  // namespace

namespace {

// Warm pixels (sparks' gold and orange) in a box of the screen; the background there is blue.
int WarmPixels(const engine::Texture2D& screen, int fromX, int toX, int fromY, int toY) {
  int warm = 0;
  for (int y = fromY; y < toY; ++y) {
    for (int x = fromX; x < toX; ++x) {
      const Color32 c = screen.GetPixel(x, y);
      if (c.r > 200 && c.r > c.b + 60) ++warm;
    }
  }
  return warm;
}

// The interface root's decorations: the sparkle effect on both sides of the logo (around y 2042,
// 360 canvas units either side of its centre, baked by its sort layer) and the row of gems at
// y 300, which the scripts had merged into one mesh per material, facets in their colours.
TEST_F(DemoLevel, ShowsTheBakedSparklesAndTheMergedGems) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("[demo] merged 6 gems into one mesh per material"));
  const auto screen = ReadPngFile(pictures / "level-under-way.png");
  ASSERT_NE(screen, nullptr) << run.output;
  EXPECT_GT(WarmPixels(*screen, 0, 360, 1800, 2300), 500);
  EXPECT_GT(WarmPixels(*screen, 720, 1080, 1800, 2300), 500);
  // The upper right facet of the first (gold) and second (teal) gem.
  EXPECT_TRUE(Near(screen->GetPixel(250, 320), 255, 235, 140));
  EXPECT_TRUE(Near(screen->GetPixel(370, 320), 153, 255, 242));
}

}  // namespace
