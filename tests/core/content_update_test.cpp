#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "content/addressables_loader.hpp"
#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/text_asset.hpp"
#include "support/eventually.hpp"
#include "support/loader_fixture.hpp"

namespace {

using content_testing::LoaderTest;
using ::testing::EndsWith;
using ::testing::StartsWith;

constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A shipped build, then a remote build with new scripts served from loopback: the content
// update the startup flow applies, after which the script host opens its bundles again.
class ContentUpdateTest : public LoaderTest {
 protected:
  void SetUp() override {
    server.set_keep_alive_max_count(1);
    server.set_read_timeout(0, 200000);
    std::filesystem::create_directories(folder / "remote");
    ASSERT_TRUE(server.set_mount_point("/pilewise/Release", (folder / "remote").string()));
    port = server.bind_to_any_port("127.0.0.1");
    serving = std::thread([this] { server.listen_after_bind(); });
    // httplib's stop() does nothing before the listen loop runs: a test quicker than the thread
    // would leave TearDown waiting for it for ever.
    ASSERT_TRUE(testing_support::Eventually([this] { return server.is_running(); }));

    const auto source = folder / "source";
    // The data bundle stays in the package; the scripts are updated over the network.
    WriteFile(source / "bundle_layout.json", R"({"bundles": [
      {"name": "luascripts_assets_all", "folders": ["Assets/LuaScripts"]},
      {"name": "datas_assets_all", "folders": ["Assets/Datas"], "local": true}]})");
    WriteFile(source / "Assets/Datas/levels.json", R"({"levels": 3})");
    WriteFile(source / kGlobal, "return 'shipped'");
    assets::ContentPacker::Pack(source, folder / "packaged");
    WriteFile(source / kGlobal, "return 'updated'");
    assets::ContentPacker::Pack(source, folder / "remote", {Base()});

    StartContent(folder / "packaged", Base() + "catalog.json");
    host = &engine.CreateGameObject("Host").AddComponent<XLuaManager>();
  }
  void TearDown() override {
    server.stop();
    if (serving.joinable()) serving.join();
  }

  std::string Base() const {
    return "http://127.0.0.1:" + std::to_string(port) + "/pilewise/Release/";
  }
  template <class Handle>
  void Wait(const Handle& handle) {
    for (int frame = 0; frame < 1000 && !handle.isDone(); ++frame) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(handle.Status(), assets::OperationStatus::Succeeded) << handle.OperationException();
  }
  // Finds, fetches and downloads the remote build: its catalog takes effect.
  void ApplyUpdate() {
    int updates = -1;
    AddressablesLoader::CheckForCatalogUpdates([&updates](int count) { updates = count; });
    for (int frame = 0; frame < 1000 && updates < 0; ++frame) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(updates, 1);
    auto update = content->UpdateCatalogs({});
    Wait(update);
    std::vector<assets::ResourceLocationPtr> everything;
    for (const auto& locator : update.Result()) {
      for (const auto& location : locator->AllLocations()) everything.push_back(location);
    }
    auto download = content->DownloadDependenciesAsync(everything);
    Wait(download);
    update.Release();
    download.Release();
  }
  // Applies the update, then puts over the cached script bundle another valid bundle of the
  // same size whose global script returns 'hacked!'. The cached file; empty when that failed.
  std::filesystem::path ForgeCachedScripts() {
    ApplyUpdate();
    host->hadHotfix = true;
    const std::filesystem::path scripts = host->GetBundlePath("luascripts_assets_all_");
    WriteFile(folder / "source" / kGlobal, "return 'hacked!'");
    assets::ContentPacker::Pack(folder / "source", folder / "tampered", {Base()});
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "tampered")) {
      const auto& forged = entry.path();
      if (!forged.filename().string().starts_with("luascripts_assets_all_")) continue;
      EXPECT_EQ(std::filesystem::file_size(forged), std::filesystem::file_size(scripts));
      std::filesystem::copy_file(forged, scripts,
                                 std::filesystem::copy_options::overwrite_existing);
      return scripts;
    }
    return {};
  }
  // The global script as the content system loads it, or the reason it did not.
  std::string LoadGlobal() {
    auto load = content->LoadAssetAsync(kGlobal);
    for (int frame = 0; frame < 1000 && !load.isDone(); ++frame) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto text = std::dynamic_pointer_cast<engine::TextAsset>(load.Result());
    std::string result = text != nullptr ? text->text() : load.OperationException();
    load.Release();
    return result;
  }
  std::string GlobalScriptAt(const std::string& path) {
    auto bundle = assets::AssetBundle::LoadFromFile(path);
    const auto text = bundle->LoadText(kGlobal);
    bundle->Unload(true);
    return text.value_or("");
  }

  httplib::Server server;
  int port = 0;
  std::thread serving;
  XLuaManager* host = nullptr;
};

TEST_F(ContentUpdateTest, AfterTheUpdateTheScriptsComeFromTheCacheAndTheDataFromThePackage) {
  EXPECT_EQ(GlobalScriptAt(host->GetBundlePath("luascripts_assets_all_")), "return 'shipped'");
  ApplyUpdate();

  host->hadHotfix = true;
  const std::string scripts = host->GetBundlePath("luascripts_assets_all_");
  EXPECT_THAT(scripts, StartsWith(content->cache().root().string()));
  EXPECT_THAT(scripts, EndsWith("__data"));
  EXPECT_EQ(GlobalScriptAt(scripts), "return 'updated'");
  EXPECT_THAT(host->GetBundlePath("datas_assets_all_"),
              StartsWith((folder / "packaged" / "Android").string()));
}

// A cached script bundle replaced on disk by another valid one of the same size (what a
// hostile program on the device could do) must not run at the next start.
TEST_F(ContentUpdateTest, ACachedBundleChangedOnDiskIsRefusedWhenARunFirstOpensIt) {
  const std::filesystem::path scripts = ForgeCachedScripts();
  ASSERT_FALSE(scripts.empty());
  StartContent(folder / "packaged", Base() + "catalog.json");  // the next run
  engine::PlayerPrefs::SetInt(AppConfig::HadHotFixKey(), 1);
  EXPECT_THROW(host->LoadBundles(), std::exception);
  EXPECT_TRUE(host->Lua_Bundle == nullptr ||
              host->Lua_Bundle->LoadText(kGlobal).value_or("") != "return 'hacked!'");
  EXPECT_FALSE(std::filesystem::exists(scripts)) << "the changed copy stays in the cache";
  EXPECT_EQ(engine::PlayerPrefs::GetInt(settings_keys::kDownloadAsset, 1), 0)
      << "the next start must download the removed copy again";
  EXPECT_EQ(LoadGlobal(), "return 'updated'") << "the content system fetches it again";
}

TEST_F(ContentUpdateTest, AnAssetOfACachedBundleChangedOnDiskIsNotLoaded) {
  ASSERT_FALSE(ForgeCachedScripts().empty());
  StartContent(folder / "packaged", Base() + "catalog.json");  // the next run
  EXPECT_THAT(LoadGlobal(), ::testing::HasSubstr("changed on disk"));
}

// The download of an update records its key as it begins; a game started before the update's
// catalog took effect (the download failed in that run) must still open the packaged bundles.
TEST_F(ContentUpdateTest, AKeyRecordedBeforeAnyCatalogTookEffectKeepsThePackagedBundles) {
  engine::PlayerPrefs::SetInt(AppConfig::HadHotFixKey(), 1);
  host->LoadBundles();
  EXPECT_FALSE(host->hadHotfix);
  ASSERT_NE(host->Lua_Bundle, nullptr);
  EXPECT_EQ(host->Lua_Bundle->LoadText(kGlobal).value_or(""), "return 'shipped'");
}

}  // namespace
