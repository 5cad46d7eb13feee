/*
 * Starts a small game and runs Lua chunks in it to check what scripts can read, write and call on
 * the host, AppConfig and engine objects. Start packs three assets and gives the running host,
 * Script runs a chunk that must succeed, and ErrorOf runs one that should raise. A test usually
 * acts on one side and checks on the other: a script writes and C++ reads the field, or C++ fills
 * a list and a script inspects it. Chunks share the host's script environment, so the order of
 * steps within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/download_cache.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/texture.hpp"
#include "platform/render/render_pipeline.hpp"
#include "script_host_fixture.hpp"
#include "startup/out_version_window.hpp"

namespace {

using core_testing::ScriptHostTest;
using ::testing::HasSubstr;
using ::testing::Not;

// Serves both as the packed asset's name and as the scriptPath the started host is expected to
// report.
constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";
constexpr const char* kPicture = "Assets/Datas/dot.png";

// The bytes are copied by range because PNG data holds zero bytes, which would cut a C string
// short.
std::string PngOf(int width, int height) {
  engine::Texture2D texture(width, height);
  const auto png = texture.EncodeToPNG();
  return {png.begin(), png.end()};
}

// Compares control blocks instead of addresses: two pointers can name the same object and still
// own it separately. When neither orders before the other they share ownership; two empty pointers
// count as the same too.
bool SameOwner(const std::shared_ptr<const void>& a, const std::shared_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// A started game whose global script keeps its three tables; Script runs a chunk in the global
// script's environment (so `target` is the host), as a later script of the game would.
class BindingSurfaceTest : public ScriptHostTest {
 protected:
  // The global script's second and third results become luaAdManager and luaSdkManager, hence the
  // `ad` and `sdk` marks in the default. A failed start is recorded but does not end the test, so
  // callers must still check for null.
  XLuaManager* Start(const std::string& global = "return {}, { ad = true }, { sdk = true }") {
    // Two of the three assets lie under Assets/Datas, which is the count the data bundle test
    // expects. The picture is 3 by 2, so a mix-up of width and height shows.
    Pack({{kGlobal, global}, {"Assets/Datas/levels.json", R"({"n": 3})"}, {kPicture, PngOf(3, 2)}});
    XLuaManager* host = StartGame();
    if (host == nullptr || host->GetLuaEnv() == nullptr) {
      ADD_FAILURE() << "the game did not start";
      return nullptr;
    }
    return host;
  }

  // Looks the host up on each call, so it keeps working after a restart, but it needs a live
  // runtime: no call may follow ClearLuaEnv. Results count from 0 here, while Lua's own lists
  // count from 1.
  std::vector<lua::Value> Script(const std::string& code) {
    return Host()->GetLuaEnv()->DoString(code, "script", Host()->scriptEnv);
  }

  // The message of the error code raises (empty when it raises none).
  std::string ErrorOf(const std::string& code) {
    // Only Lua errors are caught; another exception type fails the test. Whatever the chunk did
    // before it raised stays done.
    try {
      Script(code);
    } catch (const lua::Error& e) {
      return e.message();
    }
    return {};
  }
};

TEST_F(BindingSurfaceTest, TheGlobalScriptReachesBundlesSceneObjectsImagesAndItsRuntime) {
  // This chunk is the global script itself, so the bundles, the boot screen and the runtime must
  // already be reachable while the game is still starting.
  XLuaManager* host = Start(R"(
    Seen = {
      contains = target.Lua_Bundle:Contains("Assets/LuaScripts/global/Global.lua.txt"),
      width = XLuaManager.LoadImage(target.Datas_Bundle:LoadText("Assets/Datas/dot.png"), 1, 1)
                  .texture.width,
      env = target:GetLuaEnv().Global.XLuaManager == XLuaManager,
    }
    target.outVersionRoot:SetActive(false)
    return {}, {}, {})");
  ASSERT_NE(host, nullptr);
  const lua::Table seen = host->scriptEnv.Get("Seen").AsTable();
  EXPECT_TRUE(seen.Get("contains").AsBoolean());
  // The width comes from the image's own 3 by 2 pixels, not from the 1, 1 passed to LoadImage.
  EXPECT_EQ(seen.Get("width").AsInteger(), 3);
  EXPECT_TRUE(seen.Get("env").AsBoolean());
  ASSERT_NE(host->outVersionRoot.Get(), nullptr);
  EXPECT_FALSE(host->outVersionRoot->activeSelf());
}

TEST_F(BindingSurfaceTest, GetCameraDataGivesThePipelinesRecordAndMakesTheFrameDrawn) {
  XLuaManager* host = Start();
  ASSERT_NE(host, nullptr);
  // The same chunk runs three times: with no pipeline, before a drawn frame and after one. Its
  // `or` reuses a camera added by an earlier run instead of adding another.
  const std::string read = R"(
    local camera = target.gameObject:GetComponent("Camera") or target.gameObject:AddComponent("Camera")
    camera.depth = 3
    local data = target:GetCameraData(camera)
    return data.name, data.pixelWidth, data.pixelHeight, data.depth, data.camera == camera,
           data.colorTarget ~= nil)";
  EXPECT_THAT(ErrorOf(read), HasSubstr("no render pipeline is running"));

  // Created only after the check above, which needs a game without a pipeline.
  engine::RenderPipeline pipeline(engine);
  // This frame passes before any camera data was asked for, and the count below is still 0. After
  // the request, one more frame brings it to 1.
  Frames(1);
  const auto first = Script(read);
  EXPECT_EQ(first.at(0).AsString(), "XLuaManager");
  EXPECT_EQ(first.at(1).AsInteger(), engine::Device::Current().screenWidth);
  EXPECT_EQ(first.at(2).AsInteger(), engine::Device::Current().screenHeight);
  EXPECT_EQ(first.at(3).AsNumber(), 3.0);
  EXPECT_TRUE(first.at(4).AsBoolean());
  EXPECT_FALSE(first.at(5).AsBoolean()) << "nothing has been drawn yet";
  EXPECT_EQ(pipeline.drawnFrameCount(), 0);
  Frames(1);
  EXPECT_EQ(pipeline.drawnFrameCount(), 1);
  EXPECT_TRUE(Script(read).at(5).AsBoolean());
  // The dot call passes the host by hand and nil as the camera. It must raise, whatever the
  // wording.
  EXPECT_THAT(ErrorOf("target.GetCameraData(target, nil)"), Not(::testing::IsEmpty()));
}

TEST_F(BindingSurfaceTest, PlainAndTableMembersReadAndWrite) {
  XLuaManager* host = Start();
  ASSERT_NE(host, nullptr);
  const auto read = Script(
      "return target.scriptPath, target.luaAdManager.ad, target.luaSdkManager.sdk, "
      "target.gameObject.name, target.enabled");
  EXPECT_EQ(read.at(0).AsString(), kGlobal);
  EXPECT_TRUE(read.at(1).AsBoolean()) << "target.luaAdManager.ad";
  EXPECT_TRUE(read.at(2).AsBoolean()) << "target.luaSdkManager.sdk";
  EXPECT_EQ(read.at(3).AsString(), "XLuaManager");
  EXPECT_TRUE(read.at(4).AsBoolean()) << "target.enabled";

  // A new table and nil are both accepted for the table members; on the C++ side nil shows as an
  // empty table reference that tests false.
  Script(R"(
    target.scriptPath = "Assets/LuaScripts/other.lua.txt"
    target.luaAdManager = { replaced = 1 }
    target.luaSdkManager = nil)");
  EXPECT_EQ(host->scriptPath, "Assets/LuaScripts/other.lua.txt");
  EXPECT_EQ(host->luaAdManager.Get("replaced").AsInteger(), 1);
  EXPECT_FALSE(host->luaSdkManager);
  // Methods and fields are reached through the same names, so writing to a method must be refused
  // and must not replace it.
  EXPECT_THAT(ErrorOf("target.Init = 1"),
              HasSubstr("XLuaManager.Init is a method and cannot be assigned"));
}

TEST_F(BindingSurfaceTest, BundlesAreSharedWithScriptsAndReadAsAbsentOnceUnloaded) {
  XLuaManager* host = Start();
  ASSERT_NE(host, nullptr);
  // A missing asset is no error: LoadText gives nil and Contains gives false.
  const auto read = Script(R"(
    local data = target.Datas_Bundle
    local names = data:GetAllAssetNames()
    return data.name, #names, names[1], data:LoadText("Assets/Datas/levels.json"),
           data:LoadText("Assets/Datas/none.json") == nil, data:Contains("Assets/Datas/none.json"))");
  // With start position 0, rfind can only match at the front, so a result of 0 means the name
  // begins with this prefix.
  EXPECT_EQ(read.at(0).AsString().rfind("datas_assets_all_", 0), 0U) << read.at(0).AsString();
  EXPECT_EQ(read.at(1).AsInteger(), 2);
  EXPECT_EQ(read.at(2).AsString(), kPicture);
  EXPECT_EQ(read.at(3).AsString(), R"({"n": 3})");
  EXPECT_TRUE(read.at(4).AsBoolean()) << "data:LoadText(\"Assets/Datas/none.json\") == nil";
  EXPECT_FALSE(read.at(5).AsBoolean()) << "data:Contains(\"Assets/Datas/none.json\")";
  EXPECT_THAT(ErrorOf("target.Lua_Bundle.name = 'x'"), HasSubstr("name is read-only"));

  // Swapped by a script: each field now holds the other's bundle, with its ownership.
  const auto lua = host->Lua_Bundle;
  // Copies taken before the swap, to compare with what the other field holds afterwards.
  const auto datas = host->Datas_Bundle;
  // Lua evaluates both right-hand values before it assigns either, so the swap needs no temporary.
  Script("target.Lua_Bundle, target.Datas_Bundle = target.Datas_Bundle, target.Lua_Bundle");
  EXPECT_EQ(host->Lua_Bundle, datas);
  // Equal addresses alone would not show that the field shares ownership with the original
  // pointer.
  EXPECT_TRUE(SameOwner(host->Lua_Bundle, datas));
  EXPECT_EQ(host->Datas_Bundle, lua);
  // Swapped back, so that the clean-up below starts with each bundle in its own field.
  Script("target.Lua_Bundle, target.Datas_Bundle = target.Datas_Bundle, target.Lua_Bundle");

  // A script keeps its handle across the host's clean-up, which unloads the bundle.
  Script("Kept = target.Lua_Bundle; XLuaManager.ClearAllResNoRegame()");
  EXPECT_FALSE(host->Lua_Bundle);
  // The two sides differ: the kept handle is still an object and answers IsNull, while the host's
  // field reads as plain nil.
  const auto after = Script("return Kept:IsNull(), target.Lua_Bundle == nil");
  EXPECT_TRUE(after.at(0).AsBoolean()) << "Kept:IsNull()";
  EXPECT_TRUE(after.at(1).AsBoolean()) << "target.Lua_Bundle == nil";
  EXPECT_THAT(ErrorOf("Kept:Contains('x')"),
              HasSubstr("attempt to use 'Contains' on a destroyed AssetBundle"));

  // The runtime outlives ClearAllResNoRegame, so a script can open the bundles again.
  Script("target:LoadBundles()");
  EXPECT_TRUE(host->Lua_Bundle);
  EXPECT_TRUE(host->Datas_Bundle);
  // Lua_Bundle is cleared last and stays empty until LoadLuaBundle is called on its own.
  Script("target.Datas_Bundle = nil; target:LoadDatasBundle(); target.Lua_Bundle = nil");
  EXPECT_TRUE(host->Datas_Bundle);
  EXPECT_FALSE(host->Lua_Bundle);
  Script("target:LoadLuaBundle()");
  EXPECT_TRUE(host->Lua_Bundle);
}

TEST_F(BindingSurfaceTest, BootScreenObjectsAndImagesAreReachable) {
  XLuaManager* host = Start();
  ASSERT_NE(host, nullptr);
  // GetChild counts from 0, as the engine does, and not from 1 as Lua lists do.
  const auto read = Script(R"(
    local root = target.outVersionRoot
    local t = root.transform
    return root.name, t.childCount, t:GetChild(0).gameObject.name, t:Find("Logo") ~= nil,
           t:Find("none") == nil, target.bg.transform.parent.gameObject == root,
           target.bg.gameObject.activeInHierarchy, target.Logo.sprite == nil)");
  EXPECT_EQ(read.at(0).AsString(), "BootScreen");
  EXPECT_EQ(read.at(1).AsInteger(), 3);
  EXPECT_EQ(read.at(2).AsString(), "bg");
  EXPECT_TRUE(read.at(3).AsBoolean()) << "t:Find(\"Logo\") ~= nil";
  EXPECT_TRUE(read.at(4).AsBoolean()) << "t:Find(\"none\") == nil";
  EXPECT_TRUE(read.at(5).AsBoolean()) << "target.bg.transform.parent.gameObject == root";
  EXPECT_TRUE(read.at(6).AsBoolean()) << "target.bg.gameObject.activeInHierarchy";
  EXPECT_TRUE(read.at(7).AsBoolean()) << "target.Logo.sprite == nil";
  // With three children the valid indexes are 0 to 2, so 3 is the first one refused.
  EXPECT_THAT(ErrorOf("target.outVersionRoot.transform:GetChild(3)"),
              HasSubstr("child index 3 is out of range (childCount 3)"));
  EXPECT_THAT(ErrorOf("target.outVersionRoot.activeSelf = false"),
              HasSubstr("activeSelf is read-only"));

  // A sprite made by a script shows in the boot background and stays while the image holds it.
  const auto sprite = Script(R"(
    local png = target.Datas_Bundle:LoadText("Assets/Datas/dot.png")
    target.bg.sprite = XLuaManager.LoadImage(png, 1, 1)
    local s = target.bg.sprite
    return s.rect.width, s.rect.height, s.pivot.x, s.pivot.y, s.texture.height,
           s.rect == Rect(0, 0, 3, 2), s.pivot == Vector2(0, 0))");
  ASSERT_NE(host->bg.Get(), nullptr);
  ASSERT_NE(host->bg->sprite(), nullptr);
  EXPECT_EQ(host->bg->sprite()->texture()->width(), 3);
  // In the order the chunk returns them: rect width and height, pivot x and y, then texture
  // height.
  const std::vector<double> expected{3, 2, 0, 0, 2};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sprite.at(i).AsNumber(), expected[i]) << "value " << i;
  }
  EXPECT_TRUE(sprite.at(5).AsBoolean()) << "s.rect == Rect(0, 0, 3, 2)";
  EXPECT_TRUE(sprite.at(6).AsBoolean()) << "s.pivot == Vector2(0, 0)";
  // A weak pointer does not keep the sprite alive. The script's locals are gone by now, so after
  // the collection below the sprite survives only if the image holds it.
  const std::weak_ptr<engine::Sprite> watch = host->bg->sprite();
  Script("collectgarbage()");
  EXPECT_FALSE(watch.expired());

  // Scene references are writable; swapping the two images moves what each field names.
  engine::Image* bg = host->bg.Get();
  // Raw pointers saved before the swap tell which image each field names afterwards.
  engine::Image* logo = host->Logo.Get();
  Script("target.bg, target.Logo = target.Logo, target.bg; target.outVersionRoot = nil");
  EXPECT_EQ(host->bg.Get(), logo);
  EXPECT_EQ(host->Logo.Get(), bg);
  EXPECT_EQ(host->outVersionRoot.Get(), nullptr);
  // The field checks the type of what it is given: a bundle is refused where an image belongs.
  EXPECT_THAT(ErrorOf("target.bg = target.Lua_Bundle"), HasSubstr("Image expected"));
}

TEST_F(BindingSurfaceTest, TheOutOfDateWindowIsFilledAndReadFromScripts) {
  XLuaManager* host = Start();
  ASSERT_NE(host, nullptr);
  // The raw string needs its own delimiter because the chunk contains a closing parenthesis
  // followed by a quote, which would end a plain one.
  const auto read = Script(R"lua(
    local window = target.outVersionWindow
    window:SetContent("1.4.0", 24080100, true, " (beta)")
    return window.versionText, window.hotfixCode, window.isHotfixFailure,
           window.gameObject.activeSelf, window.enabled)lua");
  // The last argument is joined to the version: "1.4.0" and " (beta)" give "1.4.0 (beta)".
  EXPECT_EQ(read.at(0).AsString(), "1.4.0 (beta)");
  EXPECT_EQ(read.at(1).AsInteger(), 24080100);
  EXPECT_TRUE(read.at(2).AsBoolean()) << "window.isHotfixFailure";
  EXPECT_TRUE(read.at(3).AsBoolean()) << "window.gameObject.activeSelf";
  EXPECT_TRUE(read.at(4).AsBoolean()) << "window.enabled";
  // The cast gives null if the field names another kind of window. The pointer is also used
  // further down to see the script's write arrive.
  const auto* window = dynamic_cast<const OutVersionWindow*>(host->outVersionWindow.Get());
  ASSERT_NE(window, nullptr) << "the scene's window is the startup flow's own";
  EXPECT_EQ(window->versionText(), "1.4.0 (beta)");
  EXPECT_THAT(ErrorOf("target.outVersionWindow.hotfixCode = 1"),
              HasSubstr("hotfixCode is read-only"));

  Script("target.outVersionWindow.enabled = false");
  EXPECT_FALSE(window->enabled());
  // Clears the host's reference to the window.
  Script("target.outVersionWindow = nil");
  EXPECT_EQ(host->outVersionWindow.Get(), nullptr);
}

TEST_F(BindingSurfaceTest, TextAssetListIsTheLiveListAndClearLuaResourceReleasesIt) {
  XLuaManager* host = Start();
  ASSERT_NE(host, nullptr);
  // The callbacks in the static list refer to this local, so they must have run before the test
  // returns.
  int released = 0;
  // This valid handle takes index 0; the empty one the script adds takes index 1, which makes the
  // count 2.
  XLuaManager::TextAssetList->emplace_back([&released] { ++released; });

  const auto read = Script(R"(
    local list = XLuaManager.TextAssetList
    list:Add(LoadHandle())
    return list.Count, list:Get(0):IsValid(), list:Get(1):IsValid(),
           rawequal(list, XLuaManager.TextAssetList))");
  EXPECT_EQ(read.at(0).AsInteger(), 2);
  EXPECT_TRUE(read.at(1).AsBoolean()) << "list:Get(0):IsValid()";
  EXPECT_FALSE(read.at(2).AsBoolean()) << "list:Get(1):IsValid()";
  // rawequal skips metamethods, so both reads must give the very same Lua object.
  EXPECT_TRUE(read.at(3).AsBoolean()) << "rawequal(list, XLuaManager.TextAssetList)";
  EXPECT_EQ(XLuaManager::TextAssetList->size(), 2U);

  // A handle a script got from the list releases the load itself, once.
  Script("local h = XLuaManager.TextAssetList:Get(0); h:Release(); h:Release()");
  EXPECT_EQ(released, 1);
  // The script's handle and the list's entry share one state: releasing the first makes the second
  // invalid.
  EXPECT_FALSE(XLuaManager::TextAssetList->front().IsValid());

  // The list now holds a released handle, an empty one and this new one. Clearing it raises the
  // count from 1 to 2, so the first two add nothing.
  XLuaManager::TextAssetList->emplace_back([&released] { ++released; });
  Script("XLuaManager.ClearLuaResource()");
  EXPECT_EQ(released, 2);
  EXPECT_TRUE(XLuaManager::TextAssetList->empty());

  // Writing adopts the script's own list: what the script adds to it afterwards is released
  // by ClearLuaResource too. nil puts an empty list in its place.
  XLuaManager::TextAssetList->emplace_back([&released] { ++released; });
  // `kept` is added after the assignment, so it reaches the host only if the host uses this very
  // list and not a copy. Two empty handles and `kept` make 3.
  const auto adopted = Script(R"(
    local kept = XLuaManager.TextAssetList:Get(0)
    local list = LoadHandleList()
    list:Add(LoadHandle()); list:Add(LoadHandle())
    XLuaManager.TextAssetList = list
    list:Add(kept)
    return rawequal(list, XLuaManager.TextAssetList))");
  EXPECT_TRUE(adopted.at(0).AsBoolean()) << "rawequal(list, XLuaManager.TextAssetList)";
  EXPECT_EQ(XLuaManager::TextAssetList->size(), 3U);
  // The collections drop the script's locals, so the host must keep the adopted list alive by
  // itself. The kept load is released once, although it was in the replaced list too: the count
  // goes from 2 to 3.
  Script("collectgarbage(); collectgarbage(); XLuaManager.ClearLuaResource()");
  EXPECT_EQ(released, 3);
  EXPECT_TRUE(XLuaManager::TextAssetList->empty());
  // The list pointer can still be followed after nil, because an empty list takes its place.
  Script("XLuaManager.TextAssetList:Add(LoadHandle()); XLuaManager.TextAssetList = nil");
  EXPECT_TRUE(XLuaManager::TextAssetList->empty());
  EXPECT_THAT(ErrorOf("XLuaManager.TextAssetList = {}"), HasSubstr("LoadHandleList expected"));
}

TEST_F(BindingSurfaceTest, StaticLoadersAndTheFrameRateRuleAreCallable) {
  XLuaManager* host = Start();
  ASSERT_NE(host, nullptr);
  // CustomLoader takes a dotted module name and returns the text together with the asset path it
  // was found under.
  const auto loaded = Script(R"(
    local text, path = XLuaManager.CustomLoader("global.Global")
    local json = XLuaManager.LoadJson("Assets/Datas/levels.json")
    local lua = XLuaManager.LoadLua("Assets/LuaScripts/global/Global.lua.txt")
    return path, text == lua, json)");
  EXPECT_EQ(loaded.at(0).AsString(), kGlobal);
  EXPECT_TRUE(loaded.at(1).AsBoolean()) << "text == lua";
  EXPECT_EQ(loaded.at(2).AsString(), R"({"n": 3})");
  EXPECT_THAT(ErrorOf("XLuaManager.LoadImage('not an image', 1, 1)"),
              HasSubstr("not a PNG or JPEG"));

  // Device level 1 leads to a target of 30 and a render interval of 4.
  Script("AppConfig.DEVICE_LEVEL = 1; target:DealFpsWithDeviceLevel()");
  EXPECT_EQ(AppConfig::TARGET_FRAME_RATE(), 30);
  EXPECT_EQ(engine.renderFrameInterval(), 4);

  testing_support::TempDir persistent;
  engine::DeviceProfile profile = engine::Device::Current();
  // Copied before the path is changed, so the real profile can be put back at the end.
  const engine::DeviceProfile original = profile;
  profile.persistentDataPath = persistent.path().string();
  engine::Device::SetCurrent(profile);
  const auto cached = assets::DownloadCache::Root() / "dlc_a" / "0123" / "__data";
  std::filesystem::create_directories(cached.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // script clears the cache.
  std::ofstream(cached) << "bundle";
  Script("XLuaManager.ClearDLC()");
  // EXPECT and not ASSERT: the profile must be restored below even when this fails.
  EXPECT_FALSE(std::filesystem::exists(cached));
  engine::Device::SetCurrent(original);
}

TEST_F(BindingSurfaceTest, ScriptsCanRestartOrDropTheRuntime) {
  // Each round starts a game of its own, so the second call does not depend on what the first
  // left.
  for (const char* call : {"target:InitLuaEnv()", "target:Init()"}) {
    SCOPED_TRACE(call);
    XLuaManager* host = Start();
    ASSERT_NE(host, nullptr);
    Script(std::string("OldRuntime = true; ") + call);
    // The frames leave room for a restart that finishes only after the call has returned.
    Frames(2);
    ASSERT_NE(host->GetLuaEnv(), nullptr);
    EXPECT_TRUE(host->GetLuaEnv()->GetGlobal("OldRuntime").IsNil()) << "a new runtime runs";
    EXPECT_TRUE(host->luaGameApp);
  }

  XLuaManager* host = Host();
  ASSERT_NE(host, nullptr);
  // The chunk drops the runtime it is running in and must still finish and return its value.
  EXPECT_EQ(Script("target:ClearLuaEnv(); return 1").size(), 1U);
  EXPECT_EQ(host->GetLuaEnv(), nullptr);
  // Frames must also pass with no runtime at all.
  Frames(2);
}

TEST_F(BindingSurfaceTest, ClearAllResFromAScriptRestartsTheGame) {
  XLuaManager* first = Start();
  ASSERT_NE(first, nullptr);
  // The id is saved now because the first host may not outlive the restart.
  const int firstId = first->GetInstanceID();
  Script("XLuaManager.ClearAllRes()");
  // The bundles are gone as soon as the call returns, while the new host is looked for only after
  // some frames.
  EXPECT_FALSE(first->Lua_Bundle);
  Frames(3);
  ASSERT_NE(Host(), nullptr);
  EXPECT_NE(Host()->GetInstanceID(), firstId);
  EXPECT_NE(Host()->GetLuaEnv(), nullptr);
}

TEST_F(BindingSurfaceTest, AppConfigValuesReadAndWriteAndTheReadOnlyOnesRefuse) {
  ASSERT_NE(Start(), nullptr);
  struct Case {
    const char* member;
    // Pasted into the chunk twice, to assign and to compare, so strings carry their own Lua
    // quotes.
    const char* written;  // a Lua literal
  };
  const Case cases[] = {
      {"TARGET_FRAME_RATE", "45"},
      {"DEVICE_LEVEL", "2"},
      {"CodeVersion", "'24990101'"},
      {"LAN", "1"},
      {"LAN_IP", "3"},
      {"Debug", "1"},
      {"codeVersion", "'24990102'"},
      {"DLC_Release_URL", "'https://cdn.example/pilewise/Release/'"},
      {"DLC_Debug_URL", "'https://cdn.example/pilewise/Release/Debug/'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    const std::string member = std::string("AppConfig.") + c.member;
    // For LAN the chunk reads: local before = AppConfig.LAN; AppConfig.LAN = 1; return before,
    // AppConfig.LAN, AppConfig.LAN == 1.
    const auto values = Script("local before = " + member + "; " + member + " = " + c.written +
                               "; return before, " + member + ", " + member + " == " + c.written);
    // A nil here would mean that scripts do not know the member.
    EXPECT_FALSE(values.at(0).IsNil());
    // Lua never finds a number equal to a string, so this also checks the type that is read back.
    EXPECT_TRUE(values.at(2).AsBoolean()) << "read back " << values.at(1).TypeName();
  }
  EXPECT_EQ(AppConfig::TARGET_FRAME_RATE(), 45);
  EXPECT_EQ(AppConfig::DEVICE_LEVEL(), 2);
  EXPECT_EQ(AppConfig::CodeVersion(), "24990101");
  EXPECT_EQ(AppConfig::LAN(), 1);
  EXPECT_EQ(AppConfig::LAN_IP(), 3);
  EXPECT_EQ(AppConfig::Debug(), 1);
  // CodeVersion and codeVersion are separate values that differ in case only; the last digits, 1
  // and 2, show that neither write reached the other.
  EXPECT_EQ(AppConfig::codeVersion, "24990102");
  EXPECT_EQ(AppConfig::DLC_Release_URL, "https://cdn.example/pilewise/Release/");
  EXPECT_EQ(AppConfig::DLC_Debug_URL, "https://cdn.example/pilewise/Release/Debug/");

  const auto readOnly = Script("return AppConfig.ServerAddress, AppConfig.HadHotFixKey");
  EXPECT_EQ(readOnly.at(0).AsString(), AppConfig::ServerAddress());
  EXPECT_EQ(readOnly.at(1).AsString(), AppConfig::HadHotFixKey());
  for (const char* member : {"ServerAddress", "HadHotFixKey"}) {
    EXPECT_THAT(ErrorOf(std::string("AppConfig.") + member + " = 'x'"),
                HasSubstr(std::string(member) + " is read-only"))
        << member;
  }
  // These values are static and would otherwise carry over into later tests in the same process.
  AppConfig::ResetToDefaults();
}

}  // namespace
