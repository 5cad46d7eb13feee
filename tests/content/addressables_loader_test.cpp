/*
 * Checks how the loader files what it loads and what each way of releasing gives back. A load or
 * an instantiation is started, frames are run to complete it, and the result is filed by its
 * address: atlases under their name, templates and their instances under the full address,
 * anything else in a plain list and a map by address. The tests compare these static lists with
 * the content system's own counts of live assets, instances and handles, since an entry can vanish
 * from a list without its asset being released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/addressables_loader.hpp"
#include "platform/assets/sprite_atlas.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/text_asset.hpp"
#include "support/loader_fixture.hpp"

namespace {

using content_testing::Atlas;
using content_testing::LoaderTest;
using content_testing::Png;
using content_testing::Template;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kTable = "Assets/Art/Tables/levels.json";
constexpr const char* kAtlasA = "Assets/Art/UI/A.spriteatlas";
// Has the same file name as the atlas above but another folder, so both are filed under the one
// name "A".
constexpr const char* kOtherAtlasA = "Assets/Art/Other/A.spriteatlas";
// Carries both the template mark and the atlas mark, to settle which of them decides the list it
// goes to.
constexpr const char* kBoth = "Assets/Art/UI/Icons.prefab.spriteatlas";
constexpr const char* kPanel = "Assets/Art/UIPrefab/Panel.prefab";
// A template whose address has no ".prefab": its instances are plain objects of the loader.
constexpr const char* kLevelScene = "Assets/Art/Scenes/Level.scene";

class AddressablesLoaderTest : public LoaderTest {
 protected:
  // Packs the same small set of assets for every test; addresses outside it stand for assets that
  // do not exist.
  void SetUp() override {
    Pack({{kTable, R"({"levels": 3})"},
          {"Assets/Art/UI/coin.png", Png()},
          {kAtlasA, Atlas("Assets/Art/UI/coin.png")},
          {kOtherAtlasA, Atlas("Assets/Art/UI/coin.png")},
          {kBoth, Atlas("Assets/Art/UI/coin.png")},
          {kPanel, Template("Panel")},
          {kLevelScene, Template("Level")}});
  }

  // Gives 0 for a missing key, a null list and an empty list alike, so a test that needs the key
  // itself gone checks count() instead. Using find keeps the question from adding an entry to the
  // map.
  std::size_t Listed(const std::shared_ptr<ObjectListMap>& lists, const std::string& key) {
    const auto found = lists->find(key);
    return found == lists->end() || !found->second ? 0 : found->second->size();
  }
};

// The first atlas mark ends the name and the last slash before it starts it:
// "Assets/UI/A.spriteatlas/B.spriteatlas" gives "A", not "B". A ".prefab" in front of the mark
// stays part of the name, and an address without the mark gives an empty name.
TEST(AtlasNameTest, IsTheLastPartBeforeTheAtlasMark) {
  const struct {
    const char* address;
    const char* name;
  } cases[] = {
      {"Assets/Art/Atlas/Common.spriteatlas", "Common"},
      {"Common.spriteatlas", "Common"},
      {"Assets/UI/Icons.prefab.spriteatlas", "Icons.prefab"},
      {"Assets/UI/A.spriteatlas/B.spriteatlas", "A"},
      {"Assets/UI/Panel.prefab", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddressablesLoader::AtlasName(c.address), c.name) << c.address;
}

TEST_F(AddressablesLoaderTest, TwoLoadsOfOnePlainAddressAreBothListedAndTheLastIsKeptByAddress) {
  std::vector<std::string> seen;
  // Copies the text out during the callback, so the later check does not depend on the asset
  // pointer.
  const auto callback = [&seen](engine::TextAsset* asset) { seen.push_back(asset->text()); };
  AddressablesLoader::LoadAssetT<engine::TextAsset>(kTable, callback);
  AddressablesLoader::LoadAssetT<engine::TextAsset>(kTable, callback);
  EXPECT_THAT(seen, IsEmpty()) << "a load completes on a later frame";
  Frames();
  EXPECT_THAT(seen, ElementsAre(R"({"levels": 3})", R"({"levels": 3})"));
  ASSERT_EQ(AddressablesLoader::assetList->size(), 2U);
  ASSERT_EQ(AddressablesLoader::pathToAsset->count(kTable), 1U);
  // The map holds one entry per address, so the second load took the place of the first there,
  // while the list and the cached handles still count 2.
  EXPECT_EQ(AddressablesLoader::pathToAsset->at(kTable), AddressablesLoader::assetList->back());
  EXPECT_EQ(AddressablesLoader::cacheHandle->size(), 2U);
}

// Covers two failures that must end alike: an address that is not in the catalog, and a text asset
// asked for as an atlas. Neither may leave an entry behind, as a later release would then act on
// something that was never loaded.
TEST_F(AddressablesLoaderTest, ALoadThatYieldsNothingFilesNothingAndCallsNothing) {
  bool called = false;
  AddressablesLoader::LoadAsset("Assets/Art/none.json",
                                [&called](engine::Object*) { called = true; });
  // Present, but not of the type asked for.
  AddressablesLoader::LoadAssetT<assets::SpriteAtlas>(
      kTable, [&called](assets::SpriteAtlas*) { called = true; });
  Frames();
  EXPECT_FALSE(called);
  EXPECT_THAT(*AddressablesLoader::assetList, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::pathToAsset, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::atlasPathList, IsEmpty());
}

TEST_F(AddressablesLoaderTest, AtlasesOfOneNameAreFiledTogetherAndReleasedTogether) {
  // An empty callback is accepted for a load, which is still filed; an instantiation refuses one.
  AddressablesLoader::LoadAsset(kAtlasA, {});
  AddressablesLoader::LoadAsset(kOtherAtlasA, {});
  AddressablesLoader::LoadAsset(kBoth, {});
  Frames();
  EXPECT_EQ(Listed(AddressablesLoader::atlasPathList, "A"), 2U);
  // Both marks: an atlas, not a template.
  EXPECT_EQ(Listed(AddressablesLoader::atlasPathList, "Icons.prefab"), 1U);
  EXPECT_THAT(*AddressablesLoader::prefabPathList, IsEmpty());
  // Taken after all three atlases are loaded, so releasing the two named "A" must lower it by
  // exactly 2 and leave the third alive.
  const std::size_t before = content->LiveAssetCount();

  AddressablesLoader::ReleaseAtlas("A");
  EXPECT_EQ(AddressablesLoader::atlasPathList->count("A"), 0U);
  EXPECT_EQ(content->LiveAssetCount(), before - 2);
  AddressablesLoader::ReleaseAtlas("A");  // gone already: nothing happens
  EXPECT_EQ(content->LiveAssetCount(), before - 2);
}

TEST_F(AddressablesLoaderTest, ReleasePrefabReleasesTheTemplateAndEveryInstanceOfIt) {
  std::vector<engine::GameObject*> made;
  AddressablesLoader::LoadAsset(kPanel, {});
  for (int i = 0; i < 2; ++i) {
    AddressablesLoader::InstantiateAsync(
        kPanel, nullptr, [&made](engine::GameObject* instance) { made.push_back(instance); });
  }
  Frames();
  ASSERT_EQ(made.size(), 2U);
  // One template and two instances share the list of this address, which makes 3, though only two
  // of them count as live instances.
  EXPECT_EQ(Listed(AddressablesLoader::prefabPathList, kPanel), 3U);
  EXPECT_EQ(content->LiveInstanceCount(), 2U);
  // The plain pointers in made dangle once the instances are destroyed. Weak references taken
  // beforehand can still be asked, and give null.
  const engine::WeakRef<engine::GameObject> first(made[0]), second(made[1]);

  AddressablesLoader::ReleasePrefab(kPanel);
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(second.Get(), nullptr);
  EXPECT_EQ(content->LiveInstanceCount(), 0U);
  EXPECT_EQ(content->LiveAssetCount(), 0U);
  EXPECT_EQ(AddressablesLoader::prefabPathList->count(kPanel), 0U);
}

// A failed instantiation shows up only in the log, as an error whose whole message is "1"; the
// callback is not told. Leaving the callback out is a different case: it throws at the call
// itself, before any frame has run.
TEST_F(AddressablesLoaderTest, AFailedInstantiationLogsOneAndCallsNothing) {
  bool called = false;
  AddressablesLoader::InstantiateAsync("Assets/Art/UIPrefab/None.prefab", nullptr,
                                       [&called](engine::GameObject*) { called = true; });
  Frames();
  EXPECT_FALSE(called);
  bool loggedOne = false;
  for (const auto& entry : log.entries()) {
    loggedOne = loggedOne || (entry.type == engine::LogType::Error && entry.message == "1");
  }
  EXPECT_TRUE(loggedOne);
  EXPECT_THAT(*AddressablesLoader::prefabPathList, IsEmpty());
  EXPECT_THROW(AddressablesLoader::InstantiateAsync(kPanel, nullptr, {}), std::invalid_argument);
}

// The log line serves as a count of real releases: 0 after an address that was never loaded, 1
// after the loaded one, and still 1 after asking again, because the first release removed the
// address from the map.
TEST_F(AddressablesLoaderTest, ReleaseAssetByPathReleasesTheKeptAssetOnce) {
  AddressablesLoader::LoadAsset(kTable, {});
  Frames();
  const std::size_t before = content->LiveAssetCount();
  AddressablesLoader::ReleaseAssetByPath("Assets/Art/Tables/other.json");
  EXPECT_EQ(log.Count(engine::LogType::Info, "RunningTime AddressablesLoader.Release()"), 0);
  AddressablesLoader::ReleaseAssetByPath(kTable);
  EXPECT_EQ(log.Count(engine::LogType::Info, "RunningTime AddressablesLoader.Release()"), 1);
  EXPECT_EQ(content->LiveAssetCount(), before - 1);
  EXPECT_EQ(AddressablesLoader::pathToAsset->count(kTable), 0U);
  AddressablesLoader::ReleaseAssetByPath(kTable);
  EXPECT_EQ(log.Count(engine::LogType::Info, "RunningTime AddressablesLoader.Release()"), 1);
}

TEST_F(AddressablesLoaderTest, ClearAssetReleasesEveryLoadAndEveryHandle) {
  AddressablesLoader::LoadAsset(kTable, {});
  AddressablesLoader::LoadAsset(kTable, {});
  AddressablesLoader::LoadAsset(kAtlasA, {});
  AddressablesLoader::LoadAsset(kPanel, {});
  AddressablesLoader::InstantiateAsync(kPanel, nullptr, [](engine::GameObject*) {});
  AddressablesLoader::InstantiateAsync(kLevelScene, nullptr, [](engine::GameObject*) {});
  Frames();
  // The table's two loads make 2, and the scene's instance makes 3 because its address has no
  // ".prefab". The atlas and everything from the panel are filed in their own lists.
  EXPECT_EQ(AddressablesLoader::assetList->size(), 3U) << "two loads and the scene's instance";
  // These checks make sure there is something to release, so that the zeros after ClearAsset mean
  // something.
  EXPECT_GT(content->LiveHandleCount(), 0U);
  EXPECT_GT(content->LiveAssetCount(), 0U);
  EXPECT_EQ(content->LiveInstanceCount(), 2U);

  AddressablesLoader::ClearAsset();
  // Runs frames before counting, so that work left over from the clearing does not blur the
  // counts.
  Frames();
  EXPECT_EQ(content->LiveHandleCount(), 0U);
  EXPECT_EQ(content->LiveAssetCount(), 0U);
  EXPECT_EQ(content->LiveInstanceCount(), 0U);
  EXPECT_EQ(content->LoadedBundleCount(), 0U);
  EXPECT_THAT(*AddressablesLoader::assetList, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::pathToAsset, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::atlasPathList, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::prefabPathList, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::cacheHandle, IsEmpty());
}

// Two calls that leave the assets alive. ClearRunningTimeAssets keeps the lists as well, while
// Init empties the asset list, the map and the cached handles without giving anything back, so
// afterwards the loader can no longer release the table through them.
TEST_F(AddressablesLoaderTest, InitForgetsWithoutReleasingAndClearRunningTimeAssetsChangesNothing) {
  AddressablesLoader::LoadAsset(kTable, {});
  AddressablesLoader::LoadAsset(kAtlasA, {});
  Frames();
  const std::size_t assets = content->LiveAssetCount();
  AddressablesLoader::ClearRunningTimeAssets(kTable);
  EXPECT_EQ(AddressablesLoader::assetList->size(), 1U);
  EXPECT_EQ(content->LiveAssetCount(), assets);

  AddressablesLoader::Init(kHadHotFixKey);
  EXPECT_EQ(content->LiveAssetCount(), assets);
  EXPECT_THAT(*AddressablesLoader::assetList, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::pathToAsset, IsEmpty());
  EXPECT_THAT(*AddressablesLoader::cacheHandle, IsEmpty());
  EXPECT_EQ(Listed(AddressablesLoader::atlasPathList, "A"), 1U) << "Init keeps the atlases";
}

TEST_F(AddressablesLoaderTest, ACatalogCheckWithoutARemoteCatalogFindsNoUpdates) {
  // Starts at -1 so that a 0 afterwards proves the callback ran.
  int updates = -1;
  AddressablesLoader::CheckForCatalogUpdates([&updates](int count) { updates = count; });
  Frames();
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(content->LiveHandleCount(), 0U) << "the check is released once called back";
}

TEST_F(AddressablesLoaderTest, AFailedCatalogCheckIsLoggedAndCountsNoUpdates) {
  // Restarts the content with a remote catalog on a local port where normally nothing listens, so
  // the request fails without leaving the machine.
  StartContent(folder / "packed", "http://127.0.0.1:1/pilewise/Release/catalog.json");
  std::vector<int> calls;
  AddressablesLoader::CheckForCatalogUpdates([&calls](int count) { calls.push_back(count); });
  // The failure comes from a real connection attempt and may take any number of frames. Stepping
  // one at a time ends the wait as soon as the callback runs, and 300 frames is the limit if it
  // never does.
  for (int frame = 0; frame < 300 && calls.empty(); ++frame) Frames(1);
  // Exactly one call with 0: to the caller a failed check looks like one that found no updates,
  // and only the log tells them apart.
  EXPECT_THAT(calls, ElementsAre(0));
  EXPECT_EQ(log.Count(engine::LogType::Error, "CheckForCatalogUpdates failed: "), 1);
  EXPECT_EQ(content->LiveHandleCount(), 0U);
}

// Uses no fixture, so no content system is running. Loading then throws at once, while ClearAsset
// still empties the list and copes with the null entry in it.
TEST(AddressablesLoaderWithoutContentTest, LoadsNeedARunningContentSystemAndClearingDoesNot) {
  EXPECT_THROW(AddressablesLoader::LoadAsset("Assets/a.json", {}), std::logic_error);
  AddressablesLoader::assetList->emplace_back(nullptr);
  AddressablesLoader::ClearAsset();
  EXPECT_THAT(*AddressablesLoader::assetList, IsEmpty());
}

}  // namespace
