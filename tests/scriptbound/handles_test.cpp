/*
 * Counts Lua registry references to show that components and the host give back the handles they
 * hold. The fixture packs small scripts into a content system, loads the Game scene and steps
 * until the host has a runtime, noting the count right after binding. One test destroys an
 * instance and expects the count from before it; the other restarts the host and expects the old
 * runtime to fall back to the count noted at binding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "content/addressables_loader.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/lua/registry.hpp"
#include "scriptbound/lua_window.hpp"
#include "scriptbound_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace scriptbound_testing {
namespace {

using nlohmann::json;
using ::testing::IsEmpty;

// Scripts that leave every kind of handle with the components: hooks, tables, environments,
// a binding cycle's callback, animation event functions, drag relays and a window's pending
// close callback.
const std::map<std::string, std::string> kScripts = {
    {"Assets/LuaScripts/global/Global.lua.txt", "return { _OnUpdate = function() end }, {}, {}"},
    // The interface root the host makes once the global script ran.
    {"Assets/Art/UIPrefab/UIRoot/UIRoot.prefab", R"({"name": "UIRoot"})"},
    {"Assets/LuaScripts/ui/panel.lua.txt", R"(
      local M = {}
      function M.awake(self)
        self.gameObject:AddComponent("LuaBindingCycle").OnRemove = function() end
        local events = self.gameObject:GetComponent("AniEvent")
        events:RegisterFunction(function() end, "hit")
        events:RegisterFunction(function() end, "hit")
      end
      function M.update(self) end
      function M.destroy(self) end
      function M.beginDrag(self, event) end
      function M.drag(self, event) end
      return M
    )"},
    {"Assets/LuaScripts/ui/window.lua.txt", R"(
      local M = {}
      function M.start(self) self:Dismiss(function() end) end
      function M.dismiss(self) end
      function M.OnDrag(self, event) end
      function M.endDrag(self, event) end
      return M
    )"},
};

// A template of every component that holds script handles, the window closing slowly.
json RichTemplate() {
  // Relay's components refer to Panel and Window by ref, so they take handles from both. The
  // Window_Off clip has length 30, far beyond the two frames the tests run, so the callback given
  // to Dismiss is still held when the object goes.
  return {
      {"name", "Shop"},
      {"children",
       {{{"name", "Panel"},
         {"components",
          {{{"type", "AniEvent"}},
           {{"type", "LuaBehaviour"},
            {"fields",
             {{"scriptPath", "Assets/LuaScripts/ui/panel.lua.txt"},
              {"variables", {{{"name", "shop"}, {"ref", ""}}}}}}}}}},
        {{"name", "Window"},
         {"components",
          {{{"type", "Animator"},
            {"fields",
             {{"controller", {{"animationClips", {{{"name", "Window_Off"}, {"length", 30}}}}}}}}},
           {{"type", "LuaWindow"},
            {"fields",
             {{"scriptPath", "Assets/LuaScripts/ui/window.lua.txt"},
              {"closeAnimator", true},
              {"mAnimator", {{"ref", "Window"}}}}}}}}},
        {{"name", "Relay"},
         {"components",
          {{{"type", "UIDragHelper"}, {"fields", {{"luaBehaviour", {{"ref", "Panel"}}}}}},
           {{"type", "LuaDrag"},
            {"fields", {{"LuaBehaviour", {{"ref", "Panel"}}}, {"LuaWindow", {{"ref", "Window"}}}}}},
           {{"type", "LuaInputBehaviour"},
            {"fields",
             {{"script",
               {{"name", "input"},
                {"text",
                 "return { pointerDown = function() end, update = function() end }"}}}}}}}}}}}};
}

// The script host of the "Game" scene on packed content, with the component services at their
// defaults (the host's runtime and its script bundle).
class HandlesTest : public ::testing::Test {
 protected:
  HandlesTest() {
    // Much of this state is static and outlives a test, so it is put back to a known start before
    // the scene loads.
    AppConfig::ResetToDefaults();
    engine::PlayerPrefs::OpenInMemory();
    XLuaManager::ennn.reset();
    XLuaManager::runtimeOptions = {};
    XLuaManager::bindings = BindingSurface();
    AddressablesLoader::Init(AppConfig::HadHotFixKey());
    ScriptBoundServices::Current() = ScriptBoundServices::Defaults();
    RegisterCoreComponents(engine.components());
    engine.sceneLibrary().AddFolder(PILEWISE_APP_FOLDER "/Scenes");
    const auto source = folder / "source";
    for (const auto& [address, text] : kScripts) {
      // An output stream creates no directories, and the addresses contain several levels.
      std::filesystem::create_directories((source / address).parent_path());
      std::ofstream(source / address, std::ios::binary) << text;
    }
    // Packing reads the source folder, so the scripts are written first. The content system opens
    // the packed result before the scene load, whose host needs those scripts.
    assets::ContentPacker::Pack(source, folder / "packed");
    assets::ContentSettings settings;
    settings.packagedContent = folder / "packed";
    settings.persistentData = folder / "data";
    content = std::make_unique<assets::ContentSystem>(engine, std::move(settings));
    // This replaces the whole set of services, so bindAttribution is set after it, yet before
    // LoadScene starts the host that calls it.
    HostServices::Current() = HostServices::StandIns();
    // Everything bound up front, so that the counts see only the handles hosts and
    // components hold; the count of a runtime that nobody holds anything of yet.
    HostServices::Current().bindAttribution = [this](XLuaManager& host) {
      host.GetLuaEnv()->registry().BindAll();
      unheld = RegistryReferences(*host.GetLuaEnv());
    };
    engine.LoadScene("Game");
    // The runtime may need a few frames to appear. The wait stops as soon as it is there and gives
    // up after 3 steps, which the tests then catch with ASSERT_NE.
    for (int i = 0; i < 3 && Runtime() == nullptr; ++i) engine.Step(1.0 / 60);
  }
  ~HandlesTest() override {
    // bindAttribution captures this, so it is dropped here. The runtime is reset in the body too,
    // while the engine, content and folder members still exist.
    HostServices::Current() = HostServices::StandIns();
    XLuaManager::ennn.reset();
  }
  static lua::Runtime* Runtime() {
    // Null without a host and also while the host has no runtime yet.
    XLuaManager* host = XLuaManager::FindInstance();
    return host != nullptr ? host->GetLuaEnv() : nullptr;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(1.0 / 60);
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> problems;
    for (const auto& entry : log.entries()) {
      if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception) {
        problems.push_back(entry.message);
      }
    }
    return problems;
  }

  // Members die in reverse order: the content system goes before the engine it was built on, and
  // the folder with its files goes last.
  testing_support::TempDir folder;
  testing_support::LogCapture log;
  engine::Engine engine;
  std::unique_ptr<assets::ContentSystem> content;
  // No reference count is negative, so a binding hook that never ran fails the comparison.
  int unheld = -1;
};

TEST_F(HandlesTest, AnInstanceLeavesNoHandleBehindOnceDestroyed) {
  ASSERT_NE(Runtime(), nullptr) << ::testing::PrintToString(log.messages());
  // Taken once the host is up, so its own handles are included and cancel out in the comparison.
  const int before = RegistryReferences(*Runtime());
  engine::GameObject& shop = engine.Instantiate(RichTemplate());
  Frames(2);
  // Without this the test would also pass if the scripts had never bound and taken no handles.
  EXPECT_GT(RegistryReferences(*Runtime()), before + 10);
  // The window's start hook has already called Dismiss, so being alive here means it is still
  // closing.
  EXPECT_TRUE(shop.transform().Find("Window")->gameObject().IsAlive());
  engine.Destroy(&shop);
  Frames(1);
  EXPECT_EQ(RegistryReferences(*Runtime()), before);
  EXPECT_THAT(Problems(), IsEmpty());
}

TEST_F(HandlesTest, ARestartThroughClearAllResLeavesTheOldRuntimeHoldingNothing) {
  ASSERT_NE(Runtime(), nullptr) << ::testing::PrintToString(log.messages());
  lua::Runtime* first = Runtime();
  engine.Instantiate(RichTemplate());
  Frames(2);
  // The restarted host waits in its version check, so the old runtime is not yet disposed.
  HostServices::Current().versionCheck = [](HostServices::Proceed, HostServices::OutOfDate) {
    // Neither callback is called; the routine just yields every frame. The inner lambda must stay
    // without captures, because its closure is gone once the call returns while the coroutine
    // lives on.
    return engine::Routine([]() -> engine::Routine {
      for (;;) co_await engine::NextFrame{};
    }());
  };
  XLuaManager::ClearAllRes();
  Frames(2);
  // The same address shows that the count below is read from the old runtime and not from a
  // replacement.
  ASSERT_EQ(XLuaManager::ennn.get(), first);
  // Compared with the count at binding and not with one taken after the start: the host's own
  // handles must be gone too, and so must those of the instance, which the test never destroys
  // itself.
  EXPECT_EQ(RegistryReferences(*XLuaManager::ennn), unheld);
  EXPECT_THAT(Problems(), IsEmpty());
}

}  // namespace
}  // namespace scriptbound_testing
