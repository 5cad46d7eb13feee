#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// What the demo's screen shows once its window is open, on the default 1080 x 2400 phone: the
// interface root's background and logo, and the window with its title, where their templates lay
// them out (the canvas scales the 1080 x 1920 reference by about 1.118).
class DemoSnapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }
  testing_support::TempDir folder;
};

bool Yellowish(Color32 c) { return c.r > 180 && c.g > 150 && c.b < 160; }
// The window's flying coin, solid (1, 0.8, 0.2), may be anywhere along its path. The title's ink
// is never this colour: where its red passes 240 its green is past 223.
bool CoinColoured(Color32 c) { return c.r > 240 && c.g > 190 && c.g < 220 && c.b < 70; }

bool PanelShows(const engine::Texture2D& screen) {
  const Color32 panel = screen.GetPixel(540, 1000);
  return panel.r < 70 && panel.b < 100;
}

TEST_F(DemoSnapshot, ShowsTheInterfaceRootsPicturesAndTheWindowWithItsTitle) {
  // A picture every 20 frames: how soon the window opens depends on the start-up's answers,
  // and it stays open for 80 frames.
  const auto pictures = folder / "pictures";
  const auto run =
      RunPilewise("demo --frames 200 --data " + ShellQuote((folder / "data").string()) +
                  " --snapshot-every 20 --snapshot-dir " + ShellQuote(pictures.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::unique_ptr<engine::Texture2D> open;
  for (int frame = 20; frame <= 200 && open == nullptr; frame += 20) {
    const std::string name = "frame_" + std::string(6 - std::to_string(frame).size(), '0') +
                             std::to_string(frame) + ".png";
    auto screen = ReadPngFile(pictures / name);
    if (screen != nullptr && PanelShows(*screen)) open = std::move(screen);
  }
  ASSERT_NE(open, nullptr) << "no picture shows the window";
  const engine::Texture2D& screen = *open;
  ASSERT_EQ(screen.width(), 1080);
  ASSERT_EQ(screen.height(), 2400);

  // The background stretches over the screen: green-yellow at the bottom, blue at the top.
  const Color32 bottom = screen.GetPixel(20, 20);
  const Color32 top = screen.GetPixel(20, 2380);
  EXPECT_GT(bottom.g, bottom.b);
  EXPECT_GT(top.b, top.r);
  // The logo below the top edge in the middle: its yellow frame around a cream centre.
  EXPECT_TRUE(Yellowish(screen.GetPixel(400, 2042)));
  const Color32 centre = screen.GetPixel(540, 2042);
  EXPECT_GT(centre.b, 200);
  EXPECT_GT(centre.r, 240);
  // The title's glyphs: light yellow ink in the band at the window's top, centred, and none of
  // it in the rest of the panel.
  // The coin's square, with a pixel of blended edge around it, is left out of the count.
  int coinLeft = 1080;
  int coinRight = -1;
  int coinBottom = 2400;
  int coinTop = -1;
  for (int y = 900; y < 1500; ++y) {
    for (int x = 80; x < 1000; ++x) {
      if (!CoinColoured(screen.GetPixel(x, y))) continue;
      coinLeft = std::min(coinLeft, x - 2);
      coinRight = std::max(coinRight, x + 2);
      coinBottom = std::min(coinBottom, y - 2);
      coinTop = std::max(coinTop, y + 2);
    }
  }
  int titleInk = 0;
  int strayInk = 0;
  for (int y = 900; y < 1500; ++y) {
    for (int x = 80; x < 1000; ++x) {
      if (!Yellowish(screen.GetPixel(x, y))) continue;
      if (x >= coinLeft && x <= coinRight && y >= coinBottom && y <= coinTop) continue;
      const bool inBand = y >= 1334 && y <= 1470 && x >= 250 && x <= 830;
      (inBand ? titleInk : strayInk) += 1;
    }
  }
  EXPECT_GT(titleInk, 2000);
  EXPECT_EQ(strayInk, 0);
}

}  // namespace
