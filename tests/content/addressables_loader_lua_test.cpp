/*
 * Drives the asset loader from Lua scripts and checks the results from both sides: the values a
 * script returns and the loader's static lists as C++ sees them. A test usually packs some
 * content, runs a script that starts a load, lets frames pass so the callback can run, then reads
 * the globals that the callback set. The order matters, since those globals are still nil until
 * the frames have run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/binding_surface.hpp"
#include "content/addressables_loader.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/runtime.hpp"
#include "support/catalog_builder.hpp"
#include "support/loader_fixture.hpp"

namespace {

using content_testing::LoaderTest;
using ::testing::HasSubstr;

constexpr const char* kTable = "Assets/Art/Tables/levels.json";

class AddressablesLoaderLuaTest : public LoaderTest {
 protected:
  // The returned vector holds the script's return values in order, so at(0) is the first of them.
  std::vector<lua::Value> Script(const std::string& code) {
    return runtime.DoString(code, "script");
  }
  // One runtime serves all the scripts of a test, which is how a global set by one script or its
  // callback can be read by the next.
  lua::Runtime runtime{BindingSurface()};
};

TEST_F(AddressablesLoaderLuaTest, ScriptsReadTheLiveBookkeepingAndMayReplaceIt) {
  // Puts one null entry in the list from C++, so the script must count 1 before it swaps the list
  // for its own.
  AddressablesLoader::assetList->emplace_back(nullptr);
  const auto results = Script(R"(
    local before = AddressablesLoader.assetList.Count
    local mine = ObjectList()
    AddressablesLoader.assetList = mine
    AddressablesLoader.pathToAsset = nil
    AddressablesLoader.handlesCallback:Add("first", LoadHandle())
    AddressablesLoader.handles:Add(LoadHandle())
    local lists = AddressablesLoader.prefabPathList
    lists:Set("Assets/P.prefab", ObjectList())
    return before, AddressablesLoader.assetList == mine, AddressablesLoader.pathToAsset.Count,
           AddressablesLoader.handles2.Count)");
  EXPECT_EQ(results.at(0).AsInteger(), 1);
  EXPECT_TRUE(results.at(1).AsBoolean()) << "AddressablesLoader.assetList == mine";
  EXPECT_EQ(results.at(2).AsInteger(), 0);
  EXPECT_EQ(results.at(3).AsInteger(), 0);
  // The null entry stayed behind in the replaced list, so an empty list here means C++ now sees
  // the script's object.
  EXPECT_TRUE(AddressablesLoader::assetList->empty()) << "the script's own list was adopted";
  // Assigning nil from the script leaves an empty map in place and not a null pointer: the script
  // could still read its Count as 0.
  ASSERT_NE(AddressablesLoader::pathToAsset, nullptr);
  EXPECT_EQ(AddressablesLoader::handlesCallback->count("first"), 1U);
  EXPECT_EQ(AddressablesLoader::handles->size(), 1U);
  EXPECT_EQ(AddressablesLoader::prefabPathList->count("Assets/P.prefab"), 1U);
}

TEST_F(AddressablesLoaderLuaTest, AScriptLoadCallsBackWithTheAssetAndFilesIt) {
  Pack({{kTable, "[1, 2]"}});
  // The raw string is cut around the address, so Lua sees it as an ordinary quoted argument.
  // Handle and Seen are globals on purpose: the second script needs both.
  Script(std::string(R"(
    Handle = AddressablesLoader.LoadAsset(")") +
         kTable + R"(", function(asset) Seen = asset end)
  )");
  Frames();
  EXPECT_FALSE(runtime.Globals().Get("Seen").IsNil());
  // Get counts from 0, as in C++ and unlike a Lua table, so Get(0) is the only asset loaded here.
  const auto results = Script(std::string(R"(
    return Handle:IsValid(), AddressablesLoader.pathToAsset:ContainsKey(")") +
                              kTable + R"("),
           AddressablesLoader.assetList:Get(0) == Seen)");
  EXPECT_TRUE(results.at(0).AsBoolean()) << "Handle:IsValid()";
  EXPECT_TRUE(results.at(1).AsBoolean()) << "pathToAsset:ContainsKey(kTable)";
  EXPECT_TRUE(results.at(2).AsBoolean()) << "assetList:Get(0) == Seen";
}

TEST_F(AddressablesLoaderLuaTest, AScriptReadsTheTextOfALoadedTextAsset) {
  Pack({{kTable, "[1, 2]"}});
  Script(std::string(R"(
    AddressablesLoader.LoadAsset(")") +
         kTable + R"(", function(asset) Text = asset.text end)
  )");
  Frames();
  const lua::Value text = runtime.Globals().Get("Text");
  // Stops the test here, because reading a nil value as a string would say nothing useful about
  // the cause.
  ASSERT_FALSE(text.IsNil()) << "the asset has no text";
  EXPECT_EQ(text.AsString(), "[1, 2]");
}

TEST_F(AddressablesLoaderLuaTest, DlcChecksTakeATableOfAddressesAndGiveALocationList) {
  using content_testing::AssetLocation;
  using content_testing::BundleLocation;
  using content_testing::Hash;
  // The bundle's address is on a remote host and nothing has been fetched, so the check has
  // something to report as needing a download.
  const auto forest = BundleLocation("dlc_forest", Hash('1'), "https://cdn.example/");
  const auto packaged = std::filesystem::path(folder / "packaged");
  std::filesystem::create_directories(packaged);
  std::ofstream(packaged / "catalog.json")
      << content_testing::CatalogText({forest, AssetLocation("Assets/DLC/tree.png", {forest})});
  // The catalog has to be on disk before the content system starts from this folder.
  StartContent(packaged);
  Script(R"(
    AddressablesLoader.DLC_CheckResNeedDownload({ "Assets/DLC/tree.png" }, function(list)
      Found = list
      Need = AddressablesLoader.IsNeedDownload(list:Get(0))
    end)
  )");
  Frames();
  const auto results =
      Script("return Found.Count, Found:Get(0).PrimaryKey, Need.Item1, Need.Item2");
  // One address went in and one location comes out, and it is the bundle the asset depends on, not
  // the asset itself: its key is that of the forest bundle.
  EXPECT_EQ(results.at(0).AsInteger(), 1);
  EXPECT_EQ(results.at(1).AsString(), forest->primaryKey);
  EXPECT_TRUE(results.at(2).AsBoolean()) << "Need.Item1";
  EXPECT_EQ(results.at(3).AsString(), "dlc_forest");

  // An error thrown by the bound C++ call reaches the test as lua::Error. Without ADD_FAILURE
  // after the call, a script that raised nothing would pass unnoticed.
  try {
    Script("AddressablesLoader.InstantiateAsync('Assets/P.prefab', nil, nil)");
    ADD_FAILURE() << "an instantiation without a callback was accepted";
  } catch (const lua::Error& error) {
    EXPECT_THAT(error.message(), HasSubstr("needs a callback"));
  }
}

}  // namespace
