#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/addressables_loader.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/web_request_hook.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/texture.hpp"
#include "script_host_fixture.hpp"
#include "startup/out_version_window.hpp"
#include "startup/version_check_service.hpp"

namespace {

using core_testing::kCountingGlobal;
using core_testing::ScriptHostTest;
using engine::LogType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";

TEST_F(ScriptHostTest, StartsTheGlobalScriptInAPrivateEnvironmentAndTicksIt) {
  Pack({{kGlobal, kCountingGlobal}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->luaGameApp);
  // The line shows the values of an untouched settings store: 0, 24060400 and 0.
  EXPECT_EQ(log.Count(LogType::Info, "Xluamanager appconfig : 0 versioncode : 24060400 lan : 0"),
            1);
  EXPECT_EQ(log.Count(LogType::Info, "scriptPath is null"), 1);
  EXPECT_EQ(host->scriptPath, kGlobal);

  // The start may already have run an update, so the test measures the growth over three frames
  // instead of expecting an exact total.
  const auto before = host->luaGameApp.Get("frames").AsInteger();
  Frames(3);
  EXPECT_EQ(host->luaGameApp.Get("frames").AsInteger(), before + 3);

  // Assignments stay in the environment; reads fall through to the globals.
  EXPECT_TRUE(host->GetLuaEnv()->Globals().Get("Counting").IsNil());
  EXPECT_FALSE(host->scriptEnv.Get("Counting").IsNil());
  EXPECT_FALSE(host->scriptEnv.Get("print").IsNil());
  EXPECT_FALSE(host->scriptEnv.Get("target").IsNil());
}

TEST_F(ScriptHostTest, TheSettingsReadsOfTheStartLineAreLoggedInTheOrderTheLineNamesThem) {
  // The host reads these keys while it starts, so they are stored before StartGame; values set
  // afterwards would miss the start line.
  engine::PlayerPrefs::SetInt("DebugOpen", 1);
  engine::PlayerPrefs::SetString("codeVersion", "24070100");
  engine::PlayerPrefs::SetInt("LAN", 1);
  Pack({{kGlobal, kCountingGlobal}});
  ASSERT_NE(StartGame(), nullptr);

  std::vector<std::string> lines;
  for (const auto& entry : log.entries()) lines.push_back(entry.message);
  const auto startLine = std::find(lines.begin(), lines.end(),
                                   "Xluamanager appconfig : 1 versioncode : 24070100 lan : 1");
  ASSERT_NE(startLine, lines.end());
  // Guards the iterator arithmetic below: with fewer than three earlier lines, startLine - 3 would
  // point before the beginning of the vector.
  ASSERT_GE(startLine - lines.begin(), 3);
  // The range ends one past the start line, which gives four entries: three reads and the line
  // itself. The reads must be consecutive and in this order, which would not hold if they were
  // written as arguments of one call, whose evaluation order C++ leaves open.
  EXPECT_THAT(std::vector<std::string>(startLine - 3, startLine + 1),
              ElementsAre("GetConfigInt result: key : DebugOpen result : 1",
                          "GetConfigString result: key : codeVersion result : 24070100",
                          "GetConfigInt result: key : LAN result : 1",
                          "Xluamanager appconfig : 1 versioncode : 24070100 lan : 1"));
}

// Dots become folders and slashes stay, so "a.b.c" is found at Assets/LuaScripts/a/b/c.lua.txt and
// "ui/main" at Assets/LuaScripts/ui/main.lua.txt. A failed lookup both raises a Lua error, caught
// here by pcall, and logs the rewritten path once.
TEST_F(ScriptHostTest, ModulesAreLookedUpUnderTheScriptFolderByTheirRewrittenName) {
  Pack({{kGlobal, R"(
          Results = { abc = require("a.b.c"), slash = require("ui/main") }
          local ok, err = pcall(require, "no.such")
          Results.missing = err
          return {}, {}, {})"},
        {"Assets/LuaScripts/a/b/c.lua.txt", "return 'abc'"},
        {"Assets/LuaScripts/ui/main.lua.txt", "return 'slash'"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  const auto results = host->scriptEnv.Get("Results").AsTable();
  EXPECT_EQ(results.Get("abc").AsString(), "abc");
  EXPECT_EQ(results.Get("slash").AsString(), "slash");
  EXPECT_THAT(results.Get("missing").AsString(), HasSubstr("Assets/LuaScripts/no/such.lua.txt"));
  EXPECT_EQ(log.Count(LogType::Error, "LoadLua Null:Assets/LuaScripts/no/such.lua.txt"), 1);
}

TEST_F(ScriptHostTest, AGameWithoutUpdateHookOnlyTicksTheRuntime) {
  Pack({{kGlobal, "return {}, nil, nil"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->luaGameApp);
  // An absent hook leaves the stored function empty, and the frames that follow must pass over it
  // without logging an error.
  EXPECT_FALSE(host->onUpdate);
  Frames(3);
  EXPECT_EQ(log.Count(LogType::Error, "LuaEnv.Tick Error:"), 0);
}

TEST_F(ScriptHostTest, AFailingUpdateIsLoggedEachFrameAndTheNextFrameRuns) {
  Pack({{kGlobal, R"(
          local App = { calls = 0 }
          function App._OnUpdate() App.calls = App.calls + 1; error("boom") end
          return App, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  // Errors from frames run during the start are dropped here, so the counts below are exactly one
  // for each of the three frames.
  log.Clear();
  Frames(3);
  EXPECT_EQ(log.Count(LogType::Error, "LuaEnv.Tick Error:"), 3);
  EXPECT_EQ(log.Count(LogType::Error, "boom"), 3);
  // The script's counter is not reset with the log and may include a frame of the start, hence at
  // least 3 rather than exactly 3.
  EXPECT_GE(host->luaGameApp.Get("calls").AsInteger(), 3);
}

// The four scripts fail at different stages: one does not parse, one returns too few values, one
// returns a value of the wrong type, and one has the right count but no application table.
TEST_F(ScriptHostTest, ABadGlobalScriptStopsTheStartWithAClearErrorAndNoCrash) {
  struct Case {
    const char* script;
    const char* logged;
  };
  const Case cases[] = {
      {"return {", "Global.lua.txt"},
      {"return {}, {}", "returned 2 values"},
      {"return 1, {}, {}", "result 1 of the global script is a number"},
      {"return nil, {}, {}", "no game application"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case packs again and loads the scene again on the same engine, and clearing the log
    // keeps one case's exception from satisfying the next.
    Pack({{kGlobal, c.script}});
    log.Clear();
    XLuaManager* host = StartGame();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->luaGameApp);
    EXPECT_GE(log.Count(LogType::Exception, c.logged), 1);
    // The host object stays in the scene without an application, so it must also get through
    // ordinary frames.
    Frames(2);
  }
}

TEST_F(ScriptHostTest, AMissingGlobalScriptIsLoggedByTheLoader) {
  // Another script is packed so that the script folder has content and just the global script is
  // absent.
  Pack({{"Assets/LuaScripts/other.lua.txt", "return 1"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->luaGameApp);
  EXPECT_EQ(log.Count(LogType::Error, std::string("LoadLua Null:") + kGlobal), 1);
}

TEST_F(ScriptHostTest, DataTablesComeFromTheDataBundle) {
  Pack({{kGlobal, "return {}, {}, {}"}, {"Assets/Datas/levels.json", R"({"n": 3})"}});
  ASSERT_NE(StartGame(), nullptr);
  std::string present = "Assets/Datas/levels.json";
  std::string absent = "Assets/Datas/none.json";
  EXPECT_EQ(XLuaManager::LoadJson(present), R"({"n": 3})");
  EXPECT_EQ(XLuaManager::LoadJson(absent), "");
  EXPECT_EQ(log.Count(LogType::Error, "LoadJson Null:Assets/Datas/none.json"), 1);

  // Clearing releases the data bundle, so the same address that worked above now fails with a
  // different message: "LoadJson Null" reports an asset missing from a loaded bundle,
  // "Datas_Bundle Null" a bundle that is not there.
  XLuaManager::ClearAllResNoRegame();
  EXPECT_EQ(XLuaManager::LoadJson(present), "");
  EXPECT_EQ(log.Count(LogType::Error, "Datas_Bundle Null:Assets/Datas/levels.json"), 1);
}

TEST_F(ScriptHostTest, DebugModeSendsReleaseContentRequestsToTheDebugBase) {
  Pack({{kGlobal, "return {}, {}, {}"}});
  ASSERT_NE(StartGame(), nullptr);
  const std::string release = AppConfig::DLC_Release_URL + "Android/catalog.json";
  const std::string debug = AppConfig::DLC_Debug_URL + "Android/catalog.json";
  const std::string elsewhere = "https://elsewhere.example/pilewise/file.bundle";

  // The hook is in place after the start but returns addresses unchanged while debug is 0. With
  // debug at 1 the release base is exchanged for the debug base and the rest,
  // "Android/catalog.json", is kept.
  EXPECT_EQ(assets::WebRequestHook::Apply(release), release);
  AppConfig::SetDebug(1);
  EXPECT_EQ(assets::WebRequestHook::Apply(release), debug);
  // An address that does not begin with the release base passes through even in debug mode.
  EXPECT_EQ(assets::WebRequestHook::Apply(elsewhere), elsewhere);
  EXPECT_EQ(log.Count(LogType::Info, "EditWebRequestURL result request.rul : " + debug), 1);
  AppConfig::SetDebug(0);
}

TEST_F(ScriptHostTest, FrameRateFollowsTheDeviceLevel) {
  Pack({{kGlobal, "return {}, {}, {}"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  struct Case {
    int level, rate, interval;
  };
  // The levels run on one host in turn, so each case also has to undo the one before: level 3 must
  // bring the interval back from 2 to 1 and the rate from 30 to 60.
  for (const Case c : {Case{0, 60, 1}, Case{1, 30, 4}, Case{2, 30, 2}, Case{3, 60, 1}}) {
    AppConfig::SetDEVICE_LEVEL(c.level);
    host->DealFpsWithDeviceLevel();
    EXPECT_EQ(AppConfig::TARGET_FRAME_RATE(), c.rate) << "level " << c.level;
    EXPECT_EQ(engine.targetFrameRate(), c.rate) << "level " << c.level;
    EXPECT_EQ(engine.renderFrameInterval(), c.interval) << "level " << c.level;
  }
}

TEST_F(ScriptHostTest, ClearAllResRestartsTheScriptSideAndKeepsProcessState) {
  // The script counts its own starts in the settings store. A negative reading counts as no
  // earlier start, so the first start stores 1 and the second, which reads 1, stores 2.
  Pack({{kGlobal, R"(
          local starts = AppConfig.GetConfigInt("starts", false)
          if starts < 0 then starts = 0 end
          AppConfig.SetConfigInt("starts", starts + 1, false)
          return {}, {}, {})"}});
  XLuaManager* first = StartGame();
  ASSERT_NE(first, nullptr);
  // Copied now because the restart replaces the host, after which the old pointer must not be
  // used.
  const int firstId = first->GetInstanceID();
  // Keeps a handle to a table of the first runtime, to see later that using it after disposal
  // throws instead of touching freed Lua state.
  const lua::Table oldApp = first->luaGameApp;

  XLuaManager::ClearAllRes();
  // Read before any further frame runs, while the first host still exists; the bundle is already
  // released at this point, ahead of the reload.
  EXPECT_FALSE(first->Lua_Bundle);
  Frames(3);

  XLuaManager* second = Host();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->GetInstanceID(), firstId);
  EXPECT_TRUE(second->luaGameApp);
  EXPECT_EQ(XLuaManager::ennn, nullptr) << "the new host disposes the left-behind runtime";
  EXPECT_THROW(oldApp.Get("anything"), lua::Error) << "the old runtime is disposed";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("starts"), 2);
}

// StartGame is not called, so there is no host; the loader works all the same because the fixture
// initialises it.
TEST_F(ScriptHostTest, ClearAllResNoRegameWithoutAHostStillEmptiesTheBookkeeping) {
  constexpr const char* kTemplate = "Assets/Art/UIPrefab/Loaded.prefab";
  Pack({{kGlobal, "return {}, {}, {}"},
        {kTemplate, R"({"name": "Loaded"})"},
        {"Assets/Art/Tables/note.json", "{}"}});
  // A weak reference does not keep the instance alive, so it turns null when the clear destroys
  // the object and can be checked safely afterwards.
  engine::WeakRef<engine::GameObject> loaded;
  AddressablesLoader::InstantiateAsync(
      kTemplate, nullptr, [&loaded](engine::GameObject* instance) { loaded = instance; });
  // A text asset a script keeps, as scripts keep them.
  XLuaManager::TextAssetList->push_back(
      AddressablesLoader::LoadAsset("Assets/Art/Tables/note.json", {}));
  // The instance is delivered through a callback, which gets these frames to run before the
  // reference is checked.
  Frames(3);
  ASSERT_NE(loaded.Get(), nullptr);

  XLuaManager::ClearAllResNoRegame();
  EXPECT_TRUE(XLuaManager::TextAssetList->empty());
  EXPECT_TRUE(AddressablesLoader::assetList->empty());
  EXPECT_TRUE(AddressablesLoader::prefabPathList->empty());
  EXPECT_EQ(loaded.Get(), nullptr);
  // Empty lists alone would not show that anything was released, so the content system's own
  // counts must reach zero as well.
  EXPECT_EQ(content->LiveHandleCount(), 0U);
  EXPECT_EQ(content->LiveAssetCount(), 0U);
}

TEST_F(ScriptHostTest, OutOfDateShowsTheWindowAndDoesNotStartTheGame) {
  Pack({{kGlobal, kCountingGlobal}});
  InstallVersionCheck(HostServices::Current());
  HostServices::Current().versionCheck = [](HostServices::Proceed,
                                            HostServices::OutOfDate outOfDate) -> engine::Routine {
    outOfDate("1.3.0", 24070100);
    co_return;
  };
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetLuaEnv(), nullptr);
  auto* window = dynamic_cast<OutVersionWindow*>(host->outVersionWindow.Get());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->gameObject().activeSelf());
  EXPECT_EQ(window->versionText(), "1.3.0");
  EXPECT_EQ(window->hotfixCode(), 24070100);
  EXPECT_FALSE(window->isHotfixFailure());
}

TEST_F(ScriptHostTest, FocusPauseAndExitReachTheGlobalScript) {
  // One factory makes all three hooks, and each appends its name and flag to one list, so the list
  // records the order of the events as well as their values.
  Pack({{kGlobal, R"(
          local App = { seen = {} }
          local function note(what) return function(flag) App.seen[#App.seen + 1] = what .. "=" .. tostring(flag) end end
          App._OnApplicationFocus = note("focus")
          App._OnApplicationPause = note("pause")
          App._OnApplicationExit = note("exit")
          return App, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  engine.SendApplicationFocus(false);
  engine.SendApplicationPause(true);
  engine.Quit();
  // The application table is still readable after Quit, so the exit hook's entry can be checked.
  // Lua lists start at 1.
  const auto seen = host->luaGameApp.Get("seen").AsTable();
  ASSERT_EQ(seen.Length(), 3);
  EXPECT_EQ(seen.Get(1).AsString(), "focus=false");
  EXPECT_EQ(seen.Get(2).AsString(), "pause=true");
  EXPECT_EQ(seen.Get(3).AsString(), "exit=true");
}

TEST(XLuaManagerImage, LoadImageTakesTheImageSizeAndPivotsAtTheLowerLeft) {
  engine::Texture2D source(3, 2);
  source.SetPixel(2, 1, engine::Color32{255, 0, 0, 255});
  const auto png = source.EncodeToPNG();
  // The size passed, 1 by 1, differs from the 3 by 2 image on purpose: the texture and the
  // sprite's rectangle must follow the decoded image.
  const auto sprite = XLuaManager::LoadImage(std::string(png.begin(), png.end()), 1, 1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture()->width(), 3);
  EXPECT_EQ(sprite->texture()->height(), 2);
  EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 3, 2}));
  EXPECT_EQ(sprite->pivot(), (engine::Vector2{0, 0}));
  // Bytes that cannot be decoded end in an exception rather than a null sprite.
  EXPECT_THROW(XLuaManager::LoadImage("not an image", 4, 4), std::invalid_argument);
}

}  // namespace

namespace {

TEST_F(ScriptHostTest, TheOpaqueCopyFeatureIsDrivenThroughItsServices) {
  Pack({{kGlobal, R"(
          Baked = false
          target:CameraBake()
          target:CamearOffsetX(0.5)
          target:AddBakeBeginAction(function() Baked = true end)
          return {}, {}, {})"}});
  std::vector<std::string> calls;
  std::function<void()> bakeBegin;
  // The global script calls these services while it is being loaded, so they must be replaced
  // before StartGame. They write to locals by reference, and those locals outlive every call made
  // below.
  auto& services = HostServices::Current();
  services.setOpaqueCopyBakeMode = [&](bool bake) { calls.push_back(bake ? "bake" : "runtime"); };
  services.setOpaqueCopyOffsetX = [&](float x) { calls.push_back("offset " + std::to_string(x)); };
  services.addBakeBeginAction = [&](std::function<void()> action) {
    bakeBegin = std::move(action);
  };
  services.clearBakeBeginActions = [&] { calls.push_back("clear"); };
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(bakeBegin);
  // The script's Lua function arrives as a plain C++ callable; calling it here runs Lua and sets
  // Baked in the script's environment.
  bakeBegin();
  EXPECT_TRUE(host->scriptEnv.Get("Baked").AsBoolean());

  engine.Destroy(&host->gameObject());
  engine.Step(1.0 / 60);
  // "runtime" comes before anything the script asked for, so the host sets that mode itself. The
  // next two follow the script's calls, with 0.5 printed to six decimals by std::to_string, and
  // "clear" comes from the host's destruction.
  EXPECT_EQ(calls, (std::vector<std::string>{"runtime", "bake", "offset 0.500000", "clear"}));
}

}  // namespace

namespace {

TEST_F(ScriptHostTest, AScriptCanRestartItselfAndDisposeItsOwnRuntime) {
  // The first start reads no count and stores 1, and its second frame restarts the game. The
  // second start reads 1 and stores 2, and its second frame clears its own runtime. Both calls
  // come from inside a running Lua function, so the runtime has to stay usable until that function
  // has returned.
  Pack({{kGlobal, R"(
          local starts = AppConfig.GetConfigInt("starts", false)
          if starts < 0 then starts = 0 end
          AppConfig.SetConfigInt("starts", starts + 1, false)
          local App = { frames = 0 }
          function App._OnUpdate()
            App.frames = App.frames + 1
            if App.frames == 2 and starts == 0 then XLuaManager.ClearAllRes() end
            if App.frames == 2 and starts == 1 then target:ClearLuaEnv() end
          end
          return App, {}, {})"}});
  ASSERT_NE(StartGame(), nullptr);
  Frames(6);
  XLuaManager* host = Host();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("starts"), 2);
  EXPECT_EQ(host->GetLuaEnv(), nullptr) << "the second start disposed its runtime from a script";
  EXPECT_EQ(log.Count(LogType::Error, "LuaEnv.Tick Error:"), 0);
  // A host whose runtime is gone must still get through further frames.
  Frames(2);
}

}  // namespace

namespace {

TEST_F(ScriptHostTest, TheSpecialBootBackgroundShowsOnlyWhenAllowed) {
  struct Case {
    int canShow, allDownloaded;
    bool editor, shown;
  };
  // The background shows when canShow is set and either all content is downloaded or the device is
  // an editor. The last case has both of the latter and still shows nothing, because canShow is 0.
  const Case cases[] = {
      {1, 1, false, true}, {1, 0, true, true}, {1, 0, false, false}, {0, 1, true, false}};
  const std::string png = [] {
    const auto bytes = engine::Texture2D(2, 2).EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
  }();
  Pack({{kGlobal, "return {}, {}, {}"},
        {XLuaManager::kSpecialBgAddress, png},
        {XLuaManager::kSpecialLogoAddress, png}});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.canShow << c.allDownloaded << c.editor);
    // Settings and device profile change on every pass, before the scene loads again. The
    // profile's scope ends with the pass, so the next case starts from the outer device.
    engine::PlayerPrefs::SetInt(settings_keys::kDlcSpecialCanShow, c.canShow);
    engine::PlayerPrefs::SetInt(settings_keys::kAllDlcDownloaded, c.allDownloaded);
    engine::DeviceProfile profile;
    profile.isEditor = c.editor;
    engine::Device::Scope device(profile);
    XLuaManager* host = StartGame();
    ASSERT_NE(host, nullptr);
    Frames(6);
    EXPECT_EQ(host->bg->sprite() != nullptr, c.shown);
    EXPECT_EQ(host->Logo->sprite() != nullptr, c.shown);
    // Loaded through the asset loader, so a restart releases them.
    EXPECT_EQ(AddressablesLoader::pathToAsset->count(XLuaManager::kSpecialBgAddress),
              c.shown ? 1U : 0U);
    EXPECT_EQ(AddressablesLoader::pathToAsset->count(XLuaManager::kSpecialLogoAddress),
              c.shown ? 1U : 0U);
  }
}

}  // namespace

namespace {

// The interface root comes from its template through the asset loader: it replaces the boot
// screen once made, and the restart's clear releases it with everything else.
TEST_F(ScriptHostTest, TheInterfaceRootReplacesTheBootScreenAndTheClearReleasesIt) {
  Pack({{kGlobal, "return {}, {}, {}"},
        {XLuaManager::kUiRootAddress, R"({"name": "UIRoot", "children": [{"name": "Panel"}]})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->outVersionRoot.Get(), nullptr);
  Frames(3);
  EXPECT_FALSE(host->outVersionRoot->activeSelf());
  // The interface root is the one asset this content makes the loader keep, and the size check
  // also makes front() valid on the next line.
  ASSERT_EQ(AddressablesLoader::assetList->size(), 1U);
  auto* root = dynamic_cast<engine::GameObject*>(AddressablesLoader::assetList->front().Get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "UIRoot");
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(AddressablesLoader::prefabPathList->count(XLuaManager::kUiRootAddress), 1U);
  EXPECT_EQ(content->LiveInstanceCount(), 1U);

  // The template was made through the loader, so the clear must bring down its instance, its asset
  // and its handle together.
  XLuaManager::ClearAllResNoRegame();
  EXPECT_EQ(content->LiveInstanceCount(), 0U);
  EXPECT_EQ(content->LiveAssetCount(), 0U);
  EXPECT_EQ(content->LiveHandleCount(), 0U);
}

TEST_F(ScriptHostTest, WithoutAnInterfaceRootTheBootScreenStaysAndTheFailureIsLogged) {
  Pack({{kGlobal, "return {}, {}, {}"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  Frames(3);
  ASSERT_NE(host->outVersionRoot.Get(), nullptr);
  EXPECT_TRUE(host->outVersionRoot->activeSelf());
  // A missing interface root does not hold up the script side; the one visible difference is that
  // the boot screen stays active.
  EXPECT_TRUE(host->ScriptSideStarted());
  EXPECT_EQ(log.Count(LogType::Error, "1"), 1);
}

}  // namespace
