/*
 * Checks how the images of an instantiated template get their pictures and lose them again. The
 * fixture writes a card prefab with three images and packs it, and the tests then start the
 * content, instantiate the card and inspect its children by name. One test looks at the sprites,
 * textures and log after loading, the other at the canvas draw lists before and after the instance
 * is released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_fixture.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/raw_image.hpp"
#include "zip_fixture.hpp"

namespace assets_test {
namespace {

using assets::OperationStatus;
using ::testing::Contains;
using ::testing::HasSubstr;

constexpr const char* kCard = "Assets/Art/UIPrefab/Card/Card.prefab";

// A template in the interface bundle whose images name a picture of the same bundle, a sprite
// of its atlas and a picture of the DLC bundle, which nothing has loaded.
class TemplatePicturesTest : public ContentTest {
 protected:
  // The prefab must be on disk before PackApp runs, so that the packed bundles contain it. Start
  // is left to each test and has to come before Instantiate, which uses content_.
  TemplatePicturesTest() {
    engine::RegisterInterfaceComponents(engine_.components());
    WriteFile(source() / kCard, R"({"name": "Card", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Coin", "components": [{"type": "Image", "fields": {
          "sprite": {"asset": "Assets/Art/UIImages/coin.png"}}}]},
        {"name": "Right", "components": [{"type": "Image", "fields": {
          "sprite": {"asset": "Assets/Art/Atlas/Common.spriteatlas", "sprite": "Right",
                     "border": [1, 0, 1, 0]}, "type": "Sliced"}}]},
        {"name": "Forest", "components": [{"type": "RawImage", "fields": {
          "texture": {"asset": "Assets/DLC/Forest/bg.png"}}}]}]})");
    PackApp();
  }

  // Waits for the instance and throws the operation's own message on failure, so a broken template
  // ends the test with its reason and callers can take a plain reference.
  engine::GameObject& Instantiate() {
    // This reference is used only within the call, because a later emplace_back may move the
    // vector's elements. The returned game object is not stored in the vector, so earlier results
    // stay usable.
    auto& made = made_.emplace_back(content_->InstantiateAsync(kCard));
    Await(made);
    if (made.Status() != OperationStatus::Succeeded) {
      throw std::runtime_error(made.OperationException());
    }
    return *made.Result().Get();
  }
  // Finds the child by name and dereferences without checks, so the name must exist under root and
  // carry a component of type T.
  template <class T>
  T& Part(engine::GameObject& root, const char* name) {
    return *root.transform().Find(name)->gameObject().GetComponent<T>();
  }

  std::vector<assets::Handle<engine::WeakRef<engine::GameObject>>> made_;
};

TEST_F(TemplatePicturesTest, ImagesGetTheirPicturesFromTheBundlesLoadedForTheirTemplate) {
  Start();
  auto& card = Instantiate();
  const auto& coin = Part<engine::Image>(card, "Coin").sprite();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->texture()->width(), 4);
  EXPECT_EQ(coin->texture()->GetPixel(1, 1), (engine::Color32{255, 200, 0, 255}));
  EXPECT_EQ(coin->rect(), (engine::Rect{0, 0, 4, 2}));

  const auto& right = Part<engine::Image>(card, "Right").sprite();
  ASSERT_NE(right, nullptr);
  // The sprite starts at x = 4 of its atlas texture, so the pixel read at (5, 1) lies one to the
  // right of its left edge. The border comes from the template's field.
  EXPECT_EQ(right->rect(), (engine::Rect{4, 0, 4, 4}));
  EXPECT_EQ(right->border(), (engine::Vector4{1, 0, 1, 0}));
  EXPECT_EQ(right->texture()->GetPixel(5, 1), (engine::Color32{0, 0, 255, 255}));

  // A picture from a bundle that is not loaded leaves the texture null and logs the reason; the
  // instance itself still succeeds.
  EXPECT_EQ(Part<engine::RawImage>(card, "Forest").texture(), nullptr);
  EXPECT_THAT(log_.messages(),
              Contains(HasSubstr("Forest cannot show Assets/DLC/Forest/bg.png: its bundle is not "
                                 "loaded")));

  // A second instance shares the decoded picture rather than decoding it again.
  auto& again = Instantiate();
  EXPECT_EQ(Part<engine::Image>(again, "Coin").sprite()->texture(), coin->texture());
}

TEST_F(TemplatePicturesTest, PicturesGoWithTheirBundleAndThenDrawNothing) {
  auto& content = Start();
  auto& card = Instantiate();
  // Kept by value, so the texture object can still be asked whether it is alive after the bundle
  // has gone.
  const auto texture = Part<engine::Image>(card, "Coin").sprite()->texture();
  // The raw image counts among the three although it has no texture.
  EXPECT_EQ(engine::BuildCanvasDrawLists(engine_, {64, 64}).at(0).items.size(), 3U);
  auto& other = engine_.CreateGameObject("Holder");
  // Keep the Coin image alive after its template goes: move it out first.
  card.transform().Find("Coin")->SetParent(&other.transform());
  // Outside the card, Coin needs a canvas above it to be drawn at all. Without this one the draw
  // lists would be missing rather than empty, and the last check would prove nothing.
  other.AddComponent<engine::Canvas>();
  EXPECT_TRUE(content.ReleaseInstance(&card));
  Frames(2);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_FALSE(texture->IsAlive());
  const auto lists = engine::BuildCanvasDrawLists(engine_, {64, 64});
  ASSERT_EQ(lists.size(), 1U);
  EXPECT_TRUE(lists[0].items.empty());
}

}  // namespace
}  // namespace assets_test
