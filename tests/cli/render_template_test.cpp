#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/texture.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

namespace fs = std::filesystem;

constexpr const char* kSparkles = "Assets/Art/UIPrefab/DemoEffects/Sparkles.prefab";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Pixels of the sparks' warm colours in a box; the screen around them is black.
int Warm(const engine::Texture2D& screen, int fromX, int toX, int fromY, int toY) {
  int warm = 0;
  for (int y = fromY; y < toY; ++y) {
    for (int x = fromX; x < toX; ++x) {
      const engine::Color32 c = screen.GetPixel(x, y);
      if (c.r > 120 && c.r > c.b + 40) ++warm;
    }
  }
  return warm;
}

class RenderTemplate : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }
  std::string Render(const std::string& content, const std::string& address, const std::string& out,
                     int frames = 45) const {
    return "render --template " + ShellQuote(address) + " --content " + ShellQuote(content) +
           " --frames " + std::to_string(frames) + " --out " + ShellQuote((folder / out).string());
  }
  const std::string demo = std::string(PILEWISE_SOURCE_DIR) + "/content/demo";
  testing_support::TempDir folder;
};

// The demo's sparkle effect alone at the screen's centre: its two clusters, 360 units either
// side of it, and nothing between or around them. The source folder and the packed folder give
// the very same picture, since every system plays from its seed on the virtual clock.
TEST_F(RenderTemplate, DrawsAnEffectAloneTheSameFromSourceOrPackedContent) {
  const auto pack =
      RunPilewise("pack " + ShellQuote(demo) + " " + ShellQuote((folder / "packed").string()));
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  const auto fromSource = RunPilewise(Render(demo, kSparkles, "source.png"));
  ASSERT_EQ(fromSource.exitCode, 0) << fromSource.output;
  EXPECT_THAT(fromSource.output,
              HasSubstr("wrote " + (folder / "source.png").string() + " (1080 x 2400)"));
  const auto fromPack = RunPilewise(Render((folder / "packed").string(), kSparkles, "packed.png"));
  ASSERT_EQ(fromPack.exitCode, 0) << fromPack.output;
  const auto bytes = ReadBytes(folder / "source.png");
  EXPECT_EQ(bytes, ReadBytes(folder / "packed.png"));

  engine::Texture2D screen(0, 0);
  ASSERT_TRUE(screen.LoadImage(bytes));
  EXPECT_GT(Warm(screen, 40, 320, 1000, 1400), 300);
  EXPECT_GT(Warm(screen, 760, 1040, 1000, 1400), 300);
  EXPECT_EQ(Warm(screen, 400, 680, 1000, 1400), 0);
  EXPECT_EQ(Warm(screen, 0, 1080, 0, 800), 0);
  EXPECT_EQ(Warm(screen, 0, 1080, 1600, 2400), 0);
}

// After 0 frames the systems have only their prewarm; after more frames the picture moves on.
TEST_F(RenderTemplate, TheFramesMoveTheEffectOn) {
  ASSERT_EQ(RunPilewise(Render(demo, kSparkles, "early.png", 0)).exitCode, 0);
  ASSERT_EQ(RunPilewise(Render(demo, kSparkles, "later.png", 20)).exitCode, 0);
  EXPECT_NE(ReadBytes(folder / "early.png"), ReadBytes(folder / "later.png"));
}

TEST_F(RenderTemplate, RefusesWhatItCannotDrawWithTheUsageExitCode) {
  std::filesystem::create_directories(folder / "empty");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {Render(demo, "Assets/Art/UIPrefab/Missing.prefab", "a.png"),
       "no asset at Assets/Art/UIPrefab/Missing.prefab"},
      {Render((folder / "empty").string(), kSparkles, "a.png"),
       "holds neither a catalog.json (pilewise pack writes one) nor an Assets folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = RunPilewise(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.message));
    EXPECT_FALSE(fs::exists(folder / "a.png"));
  }
}

}  // namespace
