/*
 * Checks how engine objects behave in the hands of Lua scripts: walking and changing the
 * hierarchy, sharing sprites and textures, making instances of templates, and destroying objects
 * while a script still holds them. The fixture builds a scene in C++ and publishes parts of it as
 * Lua globals; the tests then change one side and look at the other. Script globals such as held
 * carry a handle from one chunk to the next, which is how lifetimes are tested across host calls
 * and engine steps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/object_template.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using ::testing::HasSubstr;

using lua_testing::LuaFixture;

// A behaviour no script binding names: scripts see it as a Behaviour.
class Spinner : public engine::Behaviour {};

// Spinner and ObjectTemplate have no entry here; the tests hand them to scripts as Behaviour and
// Object, base classes that do.
constexpr std::array<lua::Runtime::Binder, 11> kBinders{
    &lua::RegisterVector2,    &lua::RegisterRect,      &lua::RegisterObject,
    &lua::RegisterComponent,  &lua::RegisterBehaviour, &lua::RegisterTransform,
    &lua::RegisterGameObject, &lua::RegisterTexture2D, &lua::RegisterSprite,
    &lua::RegisterGraphic,    &lua::RegisterImage};

// A small scene: Root with children A (holding an Image and a Spinner) and B, B with child C.
class EngineObjectsTest : public LuaFixture {
 protected:
  // The order of SetParent decides the child indexes the tests use: A becomes child 0 of Root and
  // B child 1. The spinner is published through a cast to Behaviour because its own class has no
  // binder.
  EngineObjectsTest() : LuaFixture(kBinders) {
    root_ = &engine_.CreateGameObject("Root");
    a_ = &engine_.CreateGameObject("A");
    b_ = &engine_.CreateGameObject("B");
    c_ = &engine_.CreateGameObject("C");
    a_->transform().SetParent(&root_->transform());
    b_->transform().SetParent(&root_->transform());
    c_->transform().SetParent(&b_->transform());
    image_ = &a_->AddComponent<engine::Image>();
    spinner_ = &a_->AddComponent<Spinner>();
    lua::Table globals = runtime_.Globals();
    globals.Set("root", lua::ObjectValue(runtime_.state(), root_));
    globals.Set("image", lua::ObjectValue(runtime_.state(), image_));
    globals.Set("spinner",
                lua::ObjectValue(runtime_.state(), static_cast<engine::Behaviour*>(spinner_)));
  }

  // The sprite covers the whole texture, with its pivot at the centre. The local reference to the
  // texture ends on return, so from then on the texture lives through the sprite.
  static std::shared_ptr<engine::Sprite> MakeSprite(int width, int height) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    return engine::Sprite::Create(
        texture, engine::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
        engine::Vector2{0.5F, 0.5F});
  }

  // The engine owns the game objects and components; the pointers below merely borrow them. Being
  // a member of the derived class, it is destroyed before the runtime in the base, so script
  // handles can outlive the objects they name.
  engine::Engine engine_;
  engine::GameObject* root_ = nullptr;
  engine::GameObject* a_ = nullptr;
  engine::GameObject* b_ = nullptr;
  engine::GameObject* c_ = nullptr;
  engine::Image* image_ = nullptr;
  Spinner* spinner_ = nullptr;
};

TEST_F(EngineObjectsTest, TheHierarchyIsWalkedAndChangedFromScripts) {
  // Child 1 is B, so C, below it, stays active itself but is no longer active in the hierarchy.
  // Several results compare handles obtained by different routes, which must be equal when they
  // name the same object.
  const auto results = Run(R"(
    local t = root.transform
    local c = t:Find("B/C")
    root.name = "Renamed"
    t:GetChild(1).gameObject:SetActive(false)
    return t.childCount, t:GetChild(0).gameObject.name, c.parent.parent == t, c.gameObject.name,
           c.gameObject.activeSelf, c.gameObject.activeInHierarchy, t.parent == nil,
           t:Find("B/none") == nil, image.gameObject == t:GetChild(0).gameObject,
           image.transform == t:GetChild(0)
  )");
  ASSERT_EQ(results.size(), 10U);
  EXPECT_EQ(results[0].AsInteger(), 2);
  EXPECT_EQ(results[1].AsString(), "A");
  EXPECT_TRUE(results[2].AsBoolean()) << "c.parent.parent == t";
  EXPECT_EQ(results[3].AsString(), "C");
  EXPECT_TRUE(results[4].AsBoolean()) << "c.gameObject.activeSelf";
  EXPECT_FALSE(results[5].AsBoolean()) << "c.gameObject.activeInHierarchy";
  EXPECT_TRUE(results[6].AsBoolean()) << "t.parent == nil";
  EXPECT_TRUE(results[7].AsBoolean()) << "t:Find(\"B/none\") == nil";
  EXPECT_TRUE(results[8].AsBoolean()) << "image.gameObject == t:GetChild(0).gameObject";
  EXPECT_TRUE(results[9].AsBoolean()) << "image.transform == t:GetChild(0)";
  EXPECT_EQ(root_->name(), "Renamed");
  EXPECT_FALSE(b_->activeSelf());
  EXPECT_THAT(ErrorOf("root.transform:GetChild(-1)"), HasSubstr("child index -1 is out of range"));
  EXPECT_THAT(ErrorOf("root.transform = nil"), HasSubstr("transform is read-only"));
}

TEST_F(EngineObjectsTest, BehavioursOfUnboundClassesAreBehaviours) {
  // The script returns two values; the check takes the second, the name of the object that holds
  // the spinner.
  EXPECT_EQ(Run("return spinner.enabled, spinner.gameObject.name").at(1).AsString(), "A");
  Run("spinner.enabled = false");
  EXPECT_FALSE(spinner_->enabled());
  // A component that is no behaviour has no enabled flag to set.
  EXPECT_THAT(ErrorOf("image.transform.enabled = false"),
              HasSubstr("Transform has no member 'enabled'"));
}

TEST_F(EngineObjectsTest, DestroyedObjectsReadAsAbsent) {
  Run("held = root.transform:Find('B/C').gameObject");
  // Destroy alone already makes the script's handle read as null, before any step has run.
  engine_.Destroy(c_);
  EXPECT_TRUE(Run("return held:IsNull()").at(0).AsBoolean());
  EXPECT_THAT(ErrorOf("held:SetActive(true)"), HasSubstr("on a destroyed GameObject"));
  // After a frame the path must no longer lead to C either, while the old handle can still be
  // asked.
  engine_.Step(1.0 / 60);
  EXPECT_TRUE(Run("return held:IsNull(), root.transform:Find('B/C') == nil").at(1).AsBoolean());
}

TEST_F(EngineObjectsTest, ImagesShareTheirSpritesWithScripts) {
  auto sprite = MakeSprite(4, 2);
  // Watches the texture without keeping it alive, so the checks below can tell when its last owner
  // lets go.
  const std::weak_ptr<engine::Texture2D> texture = sprite->texture();
  image_->set_sprite(sprite);
  const auto results = Run(R"(
    held = image.sprite
    local r, p = held.rect, held.pivot
    r.width = 100                      -- a copy: the sprite keeps its own
    return held.texture.width, held.texture.height, held.rect.width, r.width, p.x,
           held.rect == Rect(0, 0, 4, 2), p == Vector2(0.5, 0.5)
  )");
  EXPECT_EQ(results.at(0).AsInteger(), 4);
  EXPECT_EQ(results.at(1).AsInteger(), 2);
  EXPECT_EQ(results.at(2).AsNumber(), 4);
  EXPECT_EQ(results.at(3).AsNumber(), 100);
  EXPECT_EQ(results.at(4).AsNumber(), 0.5);
  EXPECT_TRUE(results.at(5).AsBoolean()) << "held.rect == Rect(0, 0, 4, 2)";
  EXPECT_TRUE(results.at(6).AsBoolean()) << "p == Vector2(0.5, 0.5)";

  // The host lets go of the sprite; the script's handle keeps it and its texture.
  image_->set_sprite(nullptr);
  // With the image cleared as well, the script's global held is the last owner; the collection
  // that follows must not take it.
  sprite.reset();
  Run("collectgarbage()");
  ASSERT_FALSE(texture.expired());
  EXPECT_EQ(Run("image.sprite = held; return image.sprite == held").at(0).AsBoolean(), true);
  ASSERT_NE(image_->sprite(), nullptr);
  EXPECT_EQ(image_->sprite()->texture(), texture.lock());

  // Both owners have to go: the image's reference and the global. The explicit collection is
  // needed because a handle gives up its share only when Lua collects it.
  Run("image.sprite = nil; held = nil; collectgarbage()");
  EXPECT_EQ(image_->sprite(), nullptr);
  EXPECT_TRUE(texture.expired());
}

TEST_F(EngineObjectsTest, AReleasedTextureReadsAsAbsentThroughItsSprite) {
  auto sprite = MakeSprite(2, 2);
  image_->set_sprite(sprite);
  Run("tex = image.sprite.texture");
  // Release ends the texture while the sprite still points to it. The handle taken earlier and one
  // fetched afterwards must both read as null.
  sprite->texture()->Release();
  const auto results = Run("return tex:IsNull(), image.sprite.texture:IsNull()");
  EXPECT_TRUE(results.at(0).AsBoolean()) << "tex:IsNull()";
  EXPECT_TRUE(results.at(1).AsBoolean()) << "image.sprite.texture:IsNull()";
  EXPECT_THAT(ErrorOf("return tex.width"), HasSubstr("on a destroyed Texture2D"));
}

// A loaded template reaches scripts as an Object (the loader hands out its assets so): scripts
// make instances of it, and of those instances, under a parent of their choice.
TEST_F(EngineObjectsTest, ScriptsInstantiateTemplatesAndTheirInstances) {
  const engine::ObjectTemplate card(
      nlohmann::json{{"name", "Card"}, {"tag", "Tile"}, {"children", {{{"name", "Face"}}}}});
  runtime_.Globals().Set(
      "card", lua::ObjectValue(runtime_.state(), static_cast<const engine::Object*>(&card)));
  // The second instance is made from the first after its renaming, yet is called "Card":
  // instantiating an instance goes back to its template and does not copy its present state.
  const auto results = Run(R"(
    local first = Object.Instantiate(card)
    first.name = "First"
    local second = Object.Instantiate(first, root.transform)
    return first.transform.parent == nil, second.name, second.tag,
           second.transform.parent == root.transform, second.transform:Find("Face") ~= nil
  )");
  ASSERT_EQ(results.size(), 5U);
  EXPECT_TRUE(results[0].AsBoolean()) << "first.transform.parent == nil";
  EXPECT_EQ(results[1].AsString(), "Card");
  EXPECT_EQ(results[2].AsString(), "Tile");
  EXPECT_TRUE(results[3].AsBoolean()) << "second.transform.parent == root.transform";
  EXPECT_TRUE(results[4].AsBoolean()) << "second.transform:Find(\"Face\") ~= nil";
  // An Image is a component, so neither kind of accepted argument; A, tried next, is a game object
  // but was built by hand and has no template behind it.
  EXPECT_THAT(ErrorOf("Object.Instantiate(image)"),
              HasSubstr("a loaded template or a game object"));
  EXPECT_THAT(ErrorOf("Object.Instantiate(root.transform:Find('A').gameObject)"),
              HasSubstr("not the root of a template's instance"));
}

TEST_F(EngineObjectsTest, ADelayedDestroyFromAScriptWaitsForItsTime) {
  const engine::WeakRef<engine::GameObject> b(b_), c(c_);  // freed once torn down
  Run("Object.Destroy(root.transform:Find('B').gameObject, 0.5)");
  // Half of the delay: B must still be there. The second step brings the total to 0.5, a sum that
  // is exact in binary, so the delay is reached without rounding trouble.
  engine_.Step(0.25);
  EXPECT_TRUE(b);
  engine_.Step(0.25);
  EXPECT_FALSE(b);
  // C was not named in the call; it goes because it is a child of B.
  EXPECT_FALSE(c);
  EXPECT_TRUE(Run("return root.transform.childCount == 1").at(0).AsBoolean());
}

}  // namespace
