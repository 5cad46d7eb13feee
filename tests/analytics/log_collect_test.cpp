/*
 * Drives LogCollect through the engine's log, clock and frame loop, then reads its static line
 * lists and what it drew. Most tests create the collector on a game object, step one frame so that
 * it subscribes, write log entries and compare the lists, which run newest first. Drawing is
 * observed through a recording surface that stands in for the debug interface. It depends on the
 * debug switches and on an error having been logged.
 */
#include "analytics/log_collect.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analytics_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/gui_layout.hpp"

namespace analytics_testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what the debug interface drew and scrolls by a fixed step, as a drag would.
class RecordingSurface : public engine::GUILayout::Surface {
 public:
  // The surface registers its own address for the whole engine, so it must outlive every frame
  // that may draw. The destructor clears the registration to leave no dangling pointer, and
  // copying is deleted because a copy would not be the registered object.
  RecordingSurface() { engine::GUILayout::SetSurface(this); }
  ~RecordingSurface() override { engine::GUILayout::SetSurface(nullptr); }
  RecordingSurface(const RecordingSurface&) = delete;
  RecordingSurface& operator=(const RecordingSurface&) = delete;

  engine::Vector2 BeginScrollView(engine::Vector2 scrollPosition, float width,
                                  float height) override {
    calls.push_back("scroll " + std::to_string(static_cast<int>(width)) + "x" +
                    std::to_string(static_cast<int>(height)) + " at " +
                    std::to_string(static_cast<int>(scrollPosition.y)));
    // The return value is the new position. Moving y by 10 on each draw shows whether the
    // collector stores the result and passes it back on the next frame.
    return {scrollPosition.x, scrollPosition.y + 10};
  }
  void TextArea(const std::string& text, const engine::GUIStyle& style) override {
    calls.push_back("text " + style.name);
    texts.push_back(text);
  }
  void EndScrollView() override { calls.emplace_back("end"); }

  std::vector<std::string> calls;
  std::vector<std::string> texts;
};

class LogCollectTest : public AnalyticsTest {
 protected:
  // Errors logged before this call go unheard, because the subscription is made during the stepped
  // frame. The component lives on its game object, so the returned reference is valid only until
  // that object is destroyed.
  LogCollect& Collector() {
    auto& holder = engine.CreateGameObject("Debug");
    auto& collector = holder.AddComponent<LogCollect>();
    engine.Step(1.0 / 60);  // Start subscribes
    return collector;
  }
};

TEST_F(LogCollectTest, WarningsAndInfoAreNotCollected) {
  LogCollect& collector = Collector();
  engine::Log::Warning("low memory");
  engine::Log::Info("hello");
  EXPECT_THAT(LogCollect::mLines(), IsEmpty());
  EXPECT_THAT(LogCollect::mWriteTxt(), IsEmpty());
  EXPECT_FALSE(collector.showGUI());
}

TEST_F(LogCollectTest, OneErrorAddsTwoLinesWithTheStackTraceAbove) {
  LogCollect& collector = Collector();
  engine::Log::Write(engine::LogType::Error, "attempt to call a nil value", "main.lua:3");
  const std::string message = "attempt to call a nil value >>>>>>>>> 3/5/2026 8:00:00 AM";
  // With the newest line first, the trace at index 0 is displayed directly above its message. Both
  // lists receive the same two lines.
  EXPECT_THAT(LogCollect::mLines(), ElementsAre("main.lua:3", message));
  EXPECT_THAT(LogCollect::mWriteTxt(), ElementsAre("main.lua:3", message));
  EXPECT_TRUE(collector.showGUI());
}

TEST_F(LogCollectTest, ExceptionsAreCollectedNewestFirst) {
  Collector();
  engine::Log::Exception("first", "a.lua:1");
  // Moving the clock between the two entries shows that each keeps the time at which it was
  // logged. 15:04 also exercises the 12-hour form, 3:04 PM.
  engine::WallClock::SetFixed(At(2026, 3, 5, 15, 4));
  engine::Log::Exception("second", "b.lua:2");
  EXPECT_THAT(LogCollect::mLines(), ElementsAre("b.lua:2", "second >>>>>>>>> 3/5/2026 3:04:00 PM",
                                                "a.lua:1", "first >>>>>>>>> 3/5/2026 8:00:00 AM"));
}

TEST_F(LogCollectTest, TheTimeFollowsTheDevicesCulture) {
  engine::DeviceProfile german = engine::Device::Current();
  german.cultureName = "de-DE";
  // The German profile applies as long as this scope object lives, so it must be in place before
  // the error is logged and its time formatted.
  engine::Device::Scope inGermany(german);
  Collector();
  engine::Log::Error("Fehler");
  EXPECT_THAT(LogCollect::mLines(), Contains("Fehler >>>>>>>>> 05.03.2026 08:00:00"));
}

TEST_F(LogCollectTest, LogJoinsTheTextsWithACommaAndASpace) {
  LogCollect::Log({"1", "a"});
  // An empty list of texts still adds a line, an empty one, and being the newest it comes first.
  LogCollect::Log({});
  EXPECT_THAT(LogCollect::mLines(), ElementsAre("", "1, a"));
}

TEST_F(LogCollectTest, TheListsKeepOnlyTheNewestLines) {
  // The loop runs kMaxLines + 1 times, one more than fits, so the oldest line "0" is dropped and
  // "1" becomes the last.
  for (std::size_t i = 0; i <= LogCollect::kMaxLines; ++i) LogCollect::Log({std::to_string(i)});
  const auto lines = LogCollect::mLines();
  ASSERT_EQ(lines.size(), LogCollect::kMaxLines);
  EXPECT_EQ(lines.front(), std::to_string(LogCollect::kMaxLines));
  EXPECT_EQ(lines.back(), "1");
}

TEST_F(LogCollectTest, StartDeletesAnOldLogFileAndNamesItsPath) {
  const auto file = folder / "outLog.txt";
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the collector starts and deletes it.
  std::ofstream(file) << "old lines";
  LogCollect& collector = Collector();
  EXPECT_EQ(collector.outpath, folder.path().string() + "/outLog.txt");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_THAT(log.messages(), Contains(collector.outpath));
}

TEST_F(LogCollectTest, NothingIsDrawnWhileDebugIsOff) {
  RecordingSurface surface;
  Collector();
  // These errors would be enough to show the display, so the debug switch alone holds the drawing
  // back.
  for (int i = 0; i < 3; ++i) engine::Log::Error("boom");
  engine.Step(1.0 / 60);
  EXPECT_THAT(surface.calls, IsEmpty());
}

TEST_F(LogCollectTest, NothingIsDrawnBeforeTheFirstError) {
  RecordingSurface surface;
  LogCollect::isDebug = true;
  Collector();
  // A line added through Log fills the list but does not count as an error, so the display stays
  // hidden even with debugging on.
  LogCollect::Log({"a line of a script"});
  engine.Step(1.0 / 60);
  EXPECT_THAT(surface.calls, IsEmpty());
}

TEST_F(LogCollectTest, TheDisplayShowsEveryLineInAScrollViewAndKeepsItsPosition) {
  RecordingSurface surface;
  LogCollect& collector = Collector();
  engine::Log::Write(engine::LogType::Error, "boom", "x.lua:9");
  LogCollect::isDebug = true;
  auto skin = std::make_shared<engine::GUISkin>();
  skin->textArea.name = "debugArea";
  collector.guiSkin = skin;
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  // 1080 pixels wide, less 400.
  EXPECT_THAT(surface.calls, ElementsAre("scroll 680x300 at 0", "text debugArea", "end",
                                         "scroll 680x300 at 10", "text debugArea", "end"));
  // Every line ends in a newline, the last one too, and the whole list goes to the surface as one
  // text.
  EXPECT_EQ(surface.texts.at(0), "x.lua:9\nboom >>>>>>>>> 3/5/2026 8:00:00 AM\n");
  // The two frames draw at 0 and 10, and the second leaves 20 behind for the next.
  EXPECT_EQ(collector.scrollPosition.y, 20);
  LogCollect::isDebugShow = false;
  engine.Step(1.0 / 60);
  // Two frames of three calls each make six. The third frame adds none, since isDebugShow hides
  // the display although isDebug is still on.
  EXPECT_EQ(surface.calls.size(), 6U);
}

TEST_F(LogCollectTest, ADestroyedCollectorNoLongerListens) {
  LogCollect& collector = Collector();
  engine.Destroy(&collector.gameObject());
  // The extra frame lets a destruction that is deferred to the frame's end finish before the error
  // is logged.
  engine.Step(1.0 / 60);
  engine::Log::Error("after");
  EXPECT_THAT(LogCollect::mLines(), IsEmpty());
}

}  // namespace
}  // namespace analytics_testing
