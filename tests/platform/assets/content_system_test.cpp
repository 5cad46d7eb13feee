/*
 * Checks asset loading from request to release: a test starts the content system, asks for assets,
 * instances, locations or a scene, waits on the handles it gets back, and then reads their status
 * and result. Loading runs over frames, so a result means something only after the wait. The
 * counts of live handles, assets, instances and loaded bundles show ownership: a handle holds its
 * asset, an asset holds its bundle, and releasing the last holder must bring the counts back to
 * zero.
 */
#include "platform/assets/content_system.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_fixture.hpp"
#include "platform/assets/object_template.hpp"
#include "platform/assets/sprite_atlas.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/text_asset.hpp"

namespace {

using assets::AssetType;
using assets::OperationStatus;
using ::testing::HasSubstr;
using namespace assets_test;

// Adds nothing to the shared fixture; it gives these tests their own suite name, since TEST_F
// takes the suite from the class.
class ContentSystemTest : public ContentTest {};

TEST_F(ContentSystemTest, LoadsEachAssetTypeFromPackagedBundlesOnALaterFrame) {
  auto& content = Start();
  auto text = content.LoadAssetAsync(kLevels);
  // The same image is asked for twice, as a sprite and with the default type, which must yield two
  // separate assets.
  auto sprite = content.LoadAssetAsync(kCoinImage, AssetType::Sprite);
  auto texture = content.LoadAssetAsync(kCoinImage);
  auto atlas = content.LoadAssetAsync(kAtlas);
  auto prefab = content.LoadAssetAsync(kRootTemplate);
  // The callback captures this by reference, and counting its runs shows that it fires once and
  // not inside the call that registers it.
  int calls = 0;
  text.Completed([&](const assets::LoadHandle& done) {
    ++calls;
    EXPECT_EQ(done.Status(), OperationStatus::Succeeded);
  });
  EXPECT_FALSE(text.isDone());
  EXPECT_EQ(calls, 0);
  Frames(1);  // the frame it was asked on still ran its routines: not yet
  // Only the last request is awaited; the checks below rely on the four earlier ones being
  // finished by then too.
  Await(prefab);
  EXPECT_EQ(calls, 1);

  const auto levels = std::dynamic_pointer_cast<engine::TextAsset>(text.Result());
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->text(), R"({"levels": [1, 2, 3]})");
  EXPECT_EQ(levels->name(), "levels");

  const auto coin = std::dynamic_pointer_cast<engine::Sprite>(sprite.Result());
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->rect(), (engine::Rect{0, 0, 4, 2}));
  // Column 3, row 1 is the far corner of the 4 by 2 image, so the whole picture must have been
  // decoded.
  EXPECT_EQ(coin->texture()->GetPixel(3, 1), (engine::Color32{255, 200, 0, 255}));
  EXPECT_NE(std::dynamic_pointer_cast<engine::Texture2D>(texture.Result()), nullptr);

  const auto common = std::dynamic_pointer_cast<assets::SpriteAtlas>(atlas.Result());
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->name(), "Common");
  ASSERT_EQ(common->spriteCount(), 2U);
  EXPECT_EQ(common->GetSprite("Right")->rect(), (engine::Rect{4, 0, 4, 4}));
  EXPECT_EQ(common->GetSprite("Missing"), nullptr);

  const auto root = std::dynamic_pointer_cast<assets::ObjectTemplate>(prefab.Result());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->document()["name"], "UIRoot");
  // Four addresses give five assets, because the coin image counts once as a sprite and once as a
  // texture.
  EXPECT_EQ(content.LiveAssetCount(), 5U);
  EXPECT_EQ(content.LiveHandleCount(), 5U);
}

TEST_F(ContentSystemTest, BundleIsUnloadedWhenItsLastAssetIsReleased) {
  auto& content = Start();
  auto sprite = content.LoadAssetAsync(kCoinImage, AssetType::Sprite);
  auto prefab = content.LoadAssetAsync(kRootTemplate);
  auto again = content.LoadAssetAsync(kRootTemplate);
  Await(sprite);
  Await(prefab);
  Await(again);
  EXPECT_EQ(prefab.Result(), again.Result()) << "one address is one asset";
  EXPECT_EQ(content.LoadedBundleCount(), 1U);
  // Three handles but two assets: both template loads share one.
  EXPECT_EQ(content.LiveAssetCount(), 2U);
  // This pointer outlives the handle, so the texture can still be examined after the release; it
  // does not keep the bundle loaded.
  const auto coin = std::dynamic_pointer_cast<engine::Sprite>(sprite.Result());

  sprite.Release();
  EXPECT_FALSE(sprite.IsValid());
  EXPECT_EQ(sprite.Result(), nullptr);
  EXPECT_EQ(content.LoadedBundleCount(), 1U);
  EXPECT_TRUE(coin->texture()->IsAlive()) << "released, but the bundle is still held";

  // Releasing by the asset gives back the latest load of it; the other still holds it.
  EXPECT_TRUE(content.Release(again.Result().get()));
  EXPECT_FALSE(again.IsValid());
  EXPECT_TRUE(prefab.IsValid());
  EXPECT_EQ(content.LiveAssetCount(), 1U);
  prefab.Release();
  // A second release of the same handle must change nothing, or the counts below would be off.
  prefab.Release();
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
  EXPECT_FALSE(coin->texture()->IsAlive()) << "its bundle was unloaded";
  EXPECT_FALSE(content.Release(coin.get()));
}

TEST_F(ContentSystemTest, InstantiatesUnderAParentAndReleasesTheInstance) {
  auto& content = Start();
  auto& parent = engine_.CreateGameObject("Canvas");
  auto made = content.InstantiateAsync(kRootTemplate, &parent.transform());
  Await(made);
  ASSERT_EQ(made.Status(), OperationStatus::Succeeded) << made.OperationException();
  engine::GameObject* instance = made.Result().Get();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->name(), "UIRoot");
  EXPECT_EQ(instance->transform().parent(), &parent.transform());
  EXPECT_EQ(content.LiveInstanceCount(), 1U);
  EXPECT_EQ(content.LiveAssetCount(), 1U) << "the instance holds its template";

  // Releasing by the instance also ends its handle and gives back the template, and with it the
  // bundle, so all four counts drop to zero at once.
  EXPECT_TRUE(content.Release(instance));
  EXPECT_FALSE(made.IsValid());
  EXPECT_EQ(made.Result().Get(), nullptr);
  EXPECT_EQ(content.LiveInstanceCount(), 0U);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
}

TEST_F(ContentSystemTest, FailuresSayWhatWentWrongAndHoldNothing) {
  auto& content = Start();
  struct Case {
    const char* address;
    AssetType type;
    const char* error;
  };
  // The first address does not exist. The others do, but are loaded as a type their bytes do not
  // fit: the levels text is no image, the coin image is no JSON, and the levels JSON parses but
  // names no texture.
  const Case cases[] = {
      {"Assets/Absent.txt", AssetType::Any, "no asset at Assets/Absent.txt"},
      {kLevels, AssetType::Texture, "not a PNG or JPEG image"},
      {kCoinImage, AssetType::Template, "is not a JSON object"},
      {kLevels, AssetType::Atlas, "atlas names no texture"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.address);
    auto handle = content.LoadAssetAsync(test.address, test.type);
    Await(handle);
    EXPECT_EQ(handle.Status(), OperationStatus::Failed);
    EXPECT_THAT(handle.OperationException(), HasSubstr(test.error));
    EXPECT_EQ(handle.Result(), nullptr);
    handle.Release();
  }
  // The failed template load must surface through the instance's own handle.
  auto orphan = content.InstantiateAsync("Assets/Absent.prefab", nullptr);
  Await(orphan);
  EXPECT_THAT(orphan.OperationException(), HasSubstr("no asset at Assets/Absent.prefab"));
  orphan.Release();
  EXPECT_EQ(content.LiveHandleCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
}

TEST_F(ContentSystemTest, MissingPackagedCatalogFailsInitialisation) {
  // Has to happen before Start(), so that the system never sees the catalog.
  std::filesystem::remove(app() / "catalog.json");
  auto& content = Start();
  auto init = content.InitializeAsync();
  // Asked for before initialisation has ended, so it must fail with the catalog error and not with
  // a missing address.
  auto load = content.LoadAssetAsync(kLevels);
  Await(init);
  Await(load);
  EXPECT_THAT(init.OperationException(), HasSubstr("no packaged catalog"));
  EXPECT_THAT(load.OperationException(), HasSubstr("no packaged catalog"));
}

TEST_F(ContentSystemTest, LocationsByKeysAreAUnionInKeyOrder) {
  auto& content = Start();
  auto init = content.InitializeAsync();
  Await(init);
  ASSERT_EQ(init.Result().size(), 1U);
  EXPECT_EQ(init.Result()[0]->LocatorId(), "pilewise");
  // Four keys give two locations: the repeated address adds no second entry, and the unknown key
  // is skipped without failing the request.
  auto found = content.LoadResourceLocationsAsync({kLevels, "dlc_forest", kLevels, "nothing"});
  Await(found);
  const auto locations = found.Result();
  ASSERT_EQ(locations.size(), 2U);
  EXPECT_EQ(locations[0]->primaryKey, kLevels);
  EXPECT_EQ(locations[1]->primaryKey, kForestImage) << "a DLC bundle's name is a key of its assets";
  ASSERT_EQ(locations[1]->dependencies.size(), 1U);
  EXPECT_EQ(locations[1]->dependencies[0]->data->bundleName, "dlc_forest");
}

TEST_F(ContentSystemTest, LoadsASceneFromABundle) {
  auto& content = Start();
  auto scene = content.LoadSceneAsync(kHotfixScene);
  Await(scene);
  ASSERT_EQ(scene.Status(), OperationStatus::Succeeded) << scene.OperationException();
  EXPECT_EQ(scene.Result(), "Hotfix");
  EXPECT_EQ(engine_.activeScene().name(), "Hotfix");
  EXPECT_NE(engine_.Find("Canvas"), nullptr);
  scene.Release();
  EXPECT_EQ(content.LiveHandleCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);

  // The address exists but holds text, so it must fail as a scene.
  auto notAScene = content.LoadSceneAsync(kLevels);
  Await(notAScene);
  EXPECT_EQ(notAScene.Status(), OperationStatus::Failed);
}

TEST_F(ContentSystemTest, DestroyingTheSystemReleasesWhatIsStillHeld) {
  auto& content = Start();
  auto made = content.InstantiateAsync(kRootTemplate, nullptr);
  Await(made);
  // Copied out before the system stops, because the handle gives no result afterwards.
  engine::WeakRef<engine::GameObject> instance = made.Result();
  ASSERT_NE(instance.Get(), nullptr);
  // From here on `content` refers to a destroyed object; only the handle and the weak reference
  // may still be used.
  Stop();
  EXPECT_EQ(instance.Get(), nullptr);
  EXPECT_FALSE(made.IsValid());
  made.Release();  // after the system is gone: nothing happens
}

}  // namespace
