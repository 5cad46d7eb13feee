/*
 * Steps an engine with a snapshot plan and decodes the written image files to see which frame each
 * one shows. The snapshots object is built on the engine and the pipeline before the first step,
 * and from then on stepping alone produces the files. Frames can be planned singly by number or by
 * a repeating interval, and a failed write ends up in the log.
 */
#include "platform/render/screen_snapshots.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/camera.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/render/render_pipeline.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

engine::DeviceProfile Screen() {
  engine::DeviceProfile profile;
  profile.screenWidth = 6;
  profile.screenHeight = 3;
  return profile;
}

class ScreenSnapshotsTest : public ::testing::Test {
 protected:
  engine::Color32 PixelOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    engine::Texture2D image(0, 0);
    EXPECT_TRUE(image.LoadImage(bytes)) << file;
    EXPECT_EQ(image.width(), 6);
    EXPECT_EQ(image.height(), 3);
    // An image that failed to decode may be empty, so no pixel is read from it.
    return image.width() > 0 ? image.GetPixel(0, 0) : engine::Color32{};
  }

  testing_support::LogCapture log;
  testing_support::TempDir folder;
  engine::Device::Scope device{Screen()};
  engine::Engine engine;
  engine::RenderPipeline pipeline{engine};
};

TEST_F(ScreenSnapshotsTest, WritesThePlannedFramesAsTheyEndedEvenWhereRenderingSkipsThem) {
  auto& camera = engine.CreateGameObject("UICamera").AddComponent<engine::Camera>();
  engine.set_renderFrameInterval(3);
  engine::SnapshotPlan plan;
  // Two files for the same frame must both be written. With frames 3 and 6 from the interval that
  // makes four files out of three drawn frames.
  plan.frames.emplace(2, folder / "two.png");
  plan.frames.emplace(2, folder / "again.png");
  plan.every = 3;
  plan.folder = folder / "every";
  engine::ScreenSnapshots snapshots(engine, pipeline, plan);
  // The camera's colour changes each frame, so each picture shows the frame it belongs to.
  const engine::Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                  {1, 1, 0, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}};
  for (const auto& color : colors) {
    // Set before the step, so entry i colours frame i + 1: frame 2 is green, 3 blue and 6 cyan.
    camera.backgroundColor = color;
    engine.Step(0.1);
  }
  EXPECT_EQ(snapshots.writtenCount(), 4);
  EXPECT_EQ(PixelOf(folder / "two.png"), (engine::Color32{0, 255, 0, 255}));
  EXPECT_EQ(PixelOf(folder / "again.png"), (engine::Color32{0, 255, 0, 255}));
  EXPECT_EQ(PixelOf(folder / "every/frame_000003.png"), (engine::Color32{0, 0, 255, 255}));
  EXPECT_EQ(PixelOf(folder / "every/frame_000006.png"), (engine::Color32{0, 255, 255, 255}));
  EXPECT_FALSE(std::filesystem::exists(folder / "every/frame_000004.png"));
  // Only the planned frames 2, 3 and 6 were drawn, each once: frame 2 although the interval
  // skips it, and no other.
  EXPECT_EQ(pipeline.drawnFrameCount(), 3);
}

TEST_F(ScreenSnapshotsTest, AFileThatCannotBeWrittenIsLoggedAndTheRunGoesOn) {
  // A regular file stands where the first snapshot needs a folder, so its path cannot be created.
  // The temporary stream closes at the end of this statement.
  std::ofstream(folder / "file") << "not a folder";
  engine::SnapshotPlan plan;
  plan.frames.emplace(1, folder / "file" / "x.png");
  plan.frames.emplace(2, folder / "fine.png");
  engine::ScreenSnapshots snapshots(engine, pipeline, plan);
  engine.Step(0.1);
  // Frame 2 must still be written after the failure in frame 1.
  engine.Step(0.1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Snapshot: cannot write"), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "fine.png"));
}

}  // namespace
