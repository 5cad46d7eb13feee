/*
 * Runs small Lua scripts against the bindings for the device, the application, scenes and input,
 * and compares what they return with the device profile in force or with the engine's own state.
 * The fixture installs a profile, makes an engine and clears the input state. Effects that wait
 * for a frame, such as a scene load or the end of a key press, are driven by calling Step by hand,
 * so the order of script, step and check matters in those tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/input.hpp"
#include "platform/engine/log.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;

// The length is written out by hand: an entry too many does not compile, while one too few leaves
// a value-initialised element at the end, so change the number together with the list.
constexpr std::array<lua::Runtime::Binder, 14> kBinders{
    &lua::RegisterVector2,     &lua::RegisterVector3,           &lua::RegisterRect,
    &lua::RegisterTime,        &lua::RegisterScreenOrientation, &lua::RegisterScreen,
    &lua::RegisterSystemInfo,  &lua::RegisterRuntimePlatform,   &lua::RegisterNetworkReachability,
    &lua::RegisterApplication, &lua::RegisterSceneManager,      &lua::RegisterTouch,
    &lua::RegisterInput,       &lua::RegisterPointerEventData};

// The values differ from one another, so a getter that read the wrong field would show. No
// orientation is set here: the tests expect LandscapeLeft from a screen of 2732 by 2048, wider
// than it is high.
engine::DeviceProfile LandscapeTablet() {
  engine::DeviceProfile profile;
  profile.platform = engine::RuntimePlatform::IPhonePlayer;
  profile.deviceModel = "iPad13,4";
  profile.operatingSystem = "iPadOS 17.2";
  profile.graphicsDeviceName = "Apple M1";
  profile.deviceUniqueIdentifier = "tablet-1";
  profile.systemMemorySize = 8192;
  profile.processorCount = 8;
  profile.screenWidth = 2732;
  profile.screenHeight = 2048;
  profile.screenDpi = 264;
  profile.internetReachability = engine::NetworkReachability::NotReachable;
  profile.applicationVersion = "2.0.1";
  profile.applicationIdentifier = "com.pilewise.tablet";
  profile.persistentDataPath = "/data/tablet";
  profile.streamingAssetsPath = "/app/tablet";
  return profile;
}

class DeviceServicesTest : public LuaFixture {
 protected:
  // Input is static and outlives a fixture, so it is reset on both sides of a test. This body runs
  // once device_ and engine_ exist, and the destructor's runs before they go.
  DeviceServicesTest() : LuaFixture(kBinders) { engine::Input::Reset(); }
  ~DeviceServicesTest() override { engine::Input::Reset(); }

  // Takes a single expression, as it is pasted inside tostring(). The text keeps Lua's number
  // subtype: an integer reads "8", a float "264.0".
  std::string Text(const std::string& expression) {
    return Run("return tostring(" + expression + ")").at(0).AsString();
  }

  // Declared before the engine, so the profile is in force while the engine is made and until
  // after it is destroyed.
  engine::Device::Scope device_{LandscapeTablet()};
  engine::Engine engine_;
};

// What scripts read is the device profile's, the enumerations included.
TEST_F(DeviceServicesTest, ScreenSystemAndApplicationReadTheDeviceProfile) {
  // The expected texts also pin the number types: Screen.width is the integer "2732", while the
  // width of the safe area is the float "2732.0".
  const struct {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"Screen.width", "2732"},
      {"Screen.height", "2048"},
      {"Screen.dpi", "264.0"},
      {"Screen.safeArea.width", "2732.0"},
      {"Screen.orientation == ScreenOrientation.LandscapeLeft", "true"},
      {"SystemInfo.deviceModel", "iPad13,4"},
      {"SystemInfo.deviceUniqueIdentifier", "tablet-1"},
      {"SystemInfo.operatingSystem", "iPadOS 17.2"},
      {"SystemInfo.graphicsDeviceName", "Apple M1"},
      {"SystemInfo.systemMemorySize", "8192"},
      {"SystemInfo.processorCount", "8"},
      {"Application.platform == RuntimePlatform.IPhonePlayer", "true"},
      {"Application.platform == RuntimePlatform.Android", "false"},
      {"Application.isMobilePlatform", "true"},
      {"Application.version", "2.0.1"},
      {"Application.identifier", "com.pilewise.tablet"},
      {"Application.persistentDataPath", "/data/tablet"},
      {"Application.streamingAssetsPath", "/app/tablet"},
      {"Application.internetReachability == NetworkReachability.NotReachable", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.expression), c.expected) << c.expression;
  for (const char* member : {"Screen.width", "SystemInfo.deviceModel", "Application.platform"}) {
    EXPECT_THAT(ErrorOf(std::string(member) + " = 1"), HasSubstr("read-only")) << member;
  }
  // A nested scope replaces the fixture's tablet until the test ends. Just the platform is set, so
  // the Portrait expected below comes from the profile's default values.
  engine::DeviceProfile desktop;
  desktop.platform = engine::RuntimePlatform::LinuxPlayer;
  const engine::Device::Scope scope(desktop);
  EXPECT_EQ(Text("Application.isMobilePlatform"), "false");
  EXPECT_EQ(Text("Screen.orientation == ScreenOrientation.Portrait"), "true");
}

// The writable statics reach the running engine; values it cannot take are script errors.
TEST_F(DeviceServicesTest, ScriptsSetTheFrameRateTimeScaleAndQuit) {
  Run("Application.targetFrameRate = 30; Time.timeScale = 0.5");
  EXPECT_EQ(engine_.targetFrameRate(), 30);
  EXPECT_EQ(engine_.time().timeScale, 0.5);
  // A step of 0.1 at a time scale of 0.5 must reach scripts as a delta of 0.05.
  engine_.Step(0.1);
  EXPECT_NEAR(Run("return Time.deltaTime").at(0).AsNumber(), 0.05, 1e-9);
  // One value below the range, one above it, and 0/0, which is NaN: it compares false with both
  // bounds, so a check for "below 0 or above 100" would let it through.
  for (const char* bad : {"-1", "0/0", "101"}) {
    EXPECT_THAT(ErrorOf(std::string("Time.timeScale = ") + bad), HasSubstr("from 0 to 100")) << bad;
  }
  // The refused assignments must leave the last good value in place.
  EXPECT_EQ(engine_.time().timeScale, 0.5);
  EXPECT_FALSE(engine_.quitRequested());
  Run("Application.Quit()");
  EXPECT_TRUE(engine_.quitRequested());
}

TEST_F(DeviceServicesTest, OpenUrlIsOnlyLogged) {
  std::vector<std::string> lines;
  const auto listener = engine::Log::AddListener(
      [&](const engine::LogEntry& entry) { lines.push_back(entry.message); });
  Run("Application.OpenURL('https://example.com/store')");
  // The listener refers to the local lines, so it has to be removed before they go out of scope.
  engine::Log::RemoveListener(listener);
  EXPECT_THAT(lines, ::testing::Contains("open URL: https://example.com/store"));
}

TEST_F(DeviceServicesTest, ScenesLoadByNameAtTheNextFrame) {
  engine_.sceneLibrary().Add("Game", {{"name", "Game"}});
  Run("SceneManager.LoadScene('Game')");
  // LoadScene only queues the load: the active scene still has no name until the step below.
  EXPECT_EQ(Text("SceneManager.GetActiveScene().name"), "");
  engine_.Step(0.02);
  EXPECT_EQ(Text("SceneManager.GetActiveScene().name"), "Game");
  EXPECT_EQ(Text("SceneManager.GetActiveScene() == SceneManager.GetActiveScene()"), "true");
  EXPECT_EQ(Text("SceneManager.sceneCountInBuildSettings"), "1");
  // An unknown name fails in the call itself, without waiting for a step.
  EXPECT_THAT(ErrorOf("SceneManager.LoadScene('Nowhere')"), HasSubstr("Nowhere"));
  engine_.sceneLibrary().Add("Hotfix", {{"name", "Hotfix"}});
  // The operation is kept in a global because the checks below run as separate chunks, where a
  // local would be gone.
  Run("loading = SceneManager.LoadSceneAsync('Hotfix')");
  EXPECT_EQ(Text("loading.isDone"), "false");
  engine_.Step(0.02);
  // Gives the progress only once isDone is true; an unfinished load would read "false" here
  // instead of "1.0".
  EXPECT_EQ(Text("loading.isDone and loading.progress"), "1.0");
  EXPECT_EQ(Text("SceneManager.GetActiveScene().name"), "Hotfix");
  EXPECT_THAT(ErrorOf("SceneManager.GetActiveScene().name = 'x'"), HasSubstr("read-only"));
}

// Scripts hear of each load once its objects are made, failures in their function are logged
// and end only that call, and nil stops the calls.
TEST_F(DeviceServicesTest, SceneLoadedTellsScriptsOfEachLoad) {
  engine_.sceneLibrary().Add("Game", {{"name", "Game"}});
  engine_.sceneLibrary().Add("Hotfix", {{"name", "Hotfix"}});
  std::vector<std::string> errors;
  const auto listener = engine::Log::AddListener([&](const engine::LogEntry& entry) {
    if (entry.type != engine::LogType::Info) errors.push_back(entry.message);
  });
  // The handler records the scene before it raises its error, so the failing Hotfix call still
  // leaves an entry in heard.
  Run(R"(
    heard = {}
    SceneManager.sceneLoaded = function(scene, mode)
      heard[#heard + 1] = scene.name .. ":" .. mode
      if scene.name == "Hotfix" then error("script failed on Hotfix") end
    end
    SceneManager.LoadScene("Game")
  )");
  EXPECT_EQ(Text("#heard"), "0");
  engine_.Step(0.02);
  Run("SceneManager.LoadScene('Hotfix')");
  engine_.Step(0.02);
  EXPECT_EQ(Text("table.concat(heard, ' ')"), "Game:0 Hotfix:0");
  // The handler's error does not undo the load: Hotfix is active all the same.
  EXPECT_EQ(Text("SceneManager.GetActiveScene().name"), "Hotfix");
  Run("SceneManager.sceneLoaded = nil; SceneManager.LoadScene('Game')");
  engine_.Step(0.02);
  engine::Log::RemoveListener(listener);
  // Three scenes were loaded, but the last came after the handler was set to nil, so the count
  // stays at 2.
  EXPECT_EQ(Text("#heard"), "2");
  EXPECT_EQ(Text("SceneManager.sceneLoaded"), "nil");
  EXPECT_THAT(errors, ::testing::Contains(HasSubstr("script failed on Hotfix")));
}

// A press, a drag and a release over three frames, as the event system routes them; each
// "down" and "up" holds for its own frame only.
TEST_F(DeviceServicesTest, InputFollowsTheRoutedPointerEvents) {
  auto& tile = engine_.CreateGameObject("Tile");
  // Sends one event to the tile as pointer 3, not 0, so that a fingerId filled from the touch's
  // index would be noticed.
  const auto send = [&](engine::PointerEventKind kind, float x, float y, float dx = 0) {
    engine::PointerEventData data;
    data.position = {x, y};
    data.delta = {dx, 0};
    data.pointerId = 3;
    engine::EventSystem::Send(tile, kind, data);
  };
  // With no touch, t is false and the three touch fields read -1. Zero counts as true in Lua, so a
  // phase or delta of 0 is not mistaken for a missing one.
  const char* probe =
      "local t = Input.touchCount > 0 and Input.GetTouch(0) "
      "return Input.touchCount, Input.GetMouseButtonDown(0), Input.GetMouseButton(0), "
      "Input.GetMouseButtonUp(0), t and t.phase or -1, t and t.deltaPosition.x or -1, "
      "Input.mousePosition.x, t and t.fingerId or -1";
  // Wraps the probe so that booleans arrive as 1 or 0 and all eight results compare as numbers.
  // The ASSERT leaves just this lambda, not the test.
  const auto expect = [&](const char* when, std::vector<double> expected) {
    const auto r = Run(std::string("local v = table.pack((function() ") + probe +
                       " end)()) for i = 1, v.n do if type(v[i]) == 'boolean' then v[i] = "
                       "v[i] and 1 or 0 end end return table.unpack(v, 1, v.n)");
    ASSERT_EQ(r.size(), expected.size()) << when;
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].AsNumber(), expected[i]) << when << " result " << i;
    }
  };
  const double began = static_cast<double>(engine::TouchPhase::Began);
  const double moved = static_cast<double>(engine::TouchPhase::Moved);
  const double stationary = static_cast<double>(engine::TouchPhase::Stationary);
  const double ended = static_cast<double>(engine::TouchPhase::Ended);
  expect("before any press", {0, 0, 0, 0, -1, -1, 0, -1});
  engine_.Step(0.02);
  send(engine::PointerEventKind::Down, 10, 20);
  expect("the frame of the press", {1, 1, 1, 0, began, 0, 10, 3});
  // The step ends the "down" of the press; the button stays held and the touch turns stationary.
  engine_.Step(0.02);
  expect("held", {1, 0, 1, 0, stationary, 0, 10, 3});
  send(engine::PointerEventKind::Drag, 15, 20, 5);
  expect("dragged", {1, 0, 1, 0, moved, 5, 15, 3});
  engine_.Step(0.02);
  // In the frame of its release the touch is still counted, with the phase Ended, though the
  // button no longer reads as held.
  send(engine::PointerEventKind::Up, 16, 20);
  expect("the frame of the release", {1, 0, 0, 1, ended, 0, 16, 3});
  engine_.Step(0.02);
  // The touch is gone, but the mouse position stays where the pointer was last seen, at x = 16.
  expect("after the release", {0, 0, 0, 0, -1, -1, 16, -1});
  EXPECT_THAT(ErrorOf("Input.GetTouch(0)"), HasSubstr("touch 0 of 0"));
  EXPECT_EQ(Text("Input.GetKey(KeyCode.Escape)"), "false");
  // The host names keys by string; scripts reach the same key by KeyCode or by that string.
  engine::Input::SetKey("escape", true);
  EXPECT_EQ(Text("Input.GetKeyDown(KeyCode.Escape) and Input.GetKey('escape')"), "true");
  engine_.Step(0.02);
  EXPECT_EQ(Text("Input.GetKeyDown(KeyCode.Escape)"), "false");
  engine::Input::SetKey("escape", false);
  EXPECT_EQ(Text("Input.GetKeyUp(KeyCode.Escape)"), "true");
}

// Hostile pointers: more fingers than are tracked, and releases of pointers never pressed.
TEST_F(DeviceServicesTest, InputTracksABoundedNumberOfPointers) {
  auto& tile = engine_.CreateGameObject("Tile");
  engine_.Step(0.02);
  engine::PointerEventData data;
  data.pointerId = 999;
  // A release without a press must not create a touch.
  engine::EventSystem::Send(tile, engine::PointerEventKind::Up, data);
  EXPECT_EQ(engine::Input::touchCount(), 0);
  // No step comes between these presses, so they all compete for places in one frame and the count
  // has to stop at kMaxPointers.
  for (int id = 0; id < 3 * engine::Input::kMaxPointers; ++id) {
    data.pointerId = id;
    engine::EventSystem::Send(tile, engine::PointerEventKind::Down, data);
  }
  EXPECT_EQ(engine::Input::touchCount(), engine::Input::kMaxPointers);
}

}  // namespace
