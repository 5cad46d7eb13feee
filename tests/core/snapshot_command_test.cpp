/*
 * Runs the program with its picture options and reads the PNG files back to check their size and a
 * few pixels. The snapshot tests share a fixture that packs a script with nothing to do and
 * describes a small screen; the demo test passes neither content nor a device and so checks the
 * demo's own screen size. Both need the built program and are skipped without it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

using ::testing::HasSubstr;
using testing_support::ReadPngFile;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

class SnapshotCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
    const auto script = folder / "source/Assets/LuaScripts/global/Global.lua.txt";
    std::filesystem::create_directories(script.parent_path());
    std::ofstream(script) << "return {}, {}, {}";
    // Width and height differ, so a picture with its sides swapped would fail the size checks.
    std::ofstream(folder / "device.json") << R"({"screenWidth": 90, "screenHeight": 160})";
    const auto packed = RunPilewise("pack " + Quoted("source") + " " + Quoted("packed"));
    // A failed assertion in SetUp keeps the test body from running, so no test starts on content
    // that was not packed.
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
  }

  // The shell joins a prefix and the quoted path into one word, so "2:" + Quoted("a.png") arrives
  // as a single argument.
  std::string Quoted(const std::string& child) const {
    return ShellQuote((folder / child).string());
  }
  std::string Run(const std::string& extra) const {
    return "run --content " + Quoted("packed") + " --data " + Quoted("data") + " --device " +
           Quoted("device.json") + " " + extra;
  }

  testing_support::TempDir folder;
};

TEST_F(SnapshotCommand, WritesTheScreenOfTheNamedFramesAtTheProfilesScreenSize) {
  // Of 4 frames only frame 3 is a multiple of 3, so the "every" folder gets one picture; frame 2
  // is asked for by name and goes to a.png alone. Frame 4 is the last one and must still be
  // written. The test doesn't create "out" or "every", so the program has to.
  const auto run = RunPilewise(Run("--frames 4 --snapshot 2:" + Quoted("a.png") +
                                   " --snapshot 4:" + Quoted("out/b.png") +
                                   " --snapshot-every 3 --snapshot-dir " + Quoted("every")));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* file : {"a.png", "out/b.png", "every/frame_000003.png"}) {
    SCOPED_TRACE(file);
    const auto image = ReadPngFile(folder / file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 90);
    ASSERT_EQ(image->height(), 160);
    EXPECT_EQ(image->GetPixel(45, 80).a, 255) << "the screen is opaque";
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "every/frame_000002.png"));
  EXPECT_THAT(run.output, HasSubstr("Snapshot of frame 2 written to"));
}

TEST_F(SnapshotCommand, RefusesSnapshotOptionsItCannotUse) {
  // In order: a frame number of 0, no frame number, no file name, an interval without a folder,
  // and an interval of 0.
  for (const char* bad : {"--snapshot 0:x.png", "--snapshot x.png", "--snapshot 3:",
                          "--snapshot-every 2", "--snapshot-every 0 --snapshot-dir d"}) {
    SCOPED_TRACE(bad);
    const auto run = RunPilewise(Run(std::string("--frames 3 ") + bad));
    EXPECT_NE(run.exitCode, 0) << run.output;
  }
}

}  // namespace

namespace {

TEST(DemoPicture, TheDemoKeepsAPictureOfItsWindowOverTheInterfaceRootAndNamesIt) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  testing_support::TempDir folder;
  const auto pictures = folder / "kept";
  const auto run =
      RunPilewise("demo --frames 200 --data " + ShellQuote((folder / "data").string()) +
                  " --pictures " + ShellQuote(pictures.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto file = pictures / "demo-window.png";
  // The program prints an absolute path, so the expected one is made absolute as well.
  EXPECT_THAT(run.output, HasSubstr("demo: the screen with the demo window over the interface "
                                    "root: " +
                                    std::filesystem::absolute(file).string()));
  const auto image = ReadPngFile(file);
  ASSERT_NE(image, nullptr) << file;
  ASSERT_EQ(image->width(), 1080);
  ASSERT_EQ(image->height(), 2400);
  // The window's dark panel in the middle of the screen, the background's blue at the top.
  const engine::Color32 panel = image->GetPixel(540, 1000);
  EXPECT_LT(panel.r, 70);
  EXPECT_LT(panel.b, 100);
  // Rows count from the bottom, so 2380 of 2400 lies 20 pixels below the top edge.
  const engine::Color32 top = image->GetPixel(20, 2380);
  EXPECT_GT(top.b, top.r);
}

}  // namespace
