/*
 * Fills the static resource store with four small files and loads them from Lua by path. The
 * fixture adds them before a test and clears the store afterwards, so nothing leaks into other
 * tests of the process.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/texture.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using lua_testing::LuaFixture;

constexpr std::array<lua::Runtime::Binder, 4> kBinders{
    &lua::RegisterObject, &lua::RegisterTextAsset, &lua::RegisterTexture2D,
    &lua::RegisterResources};

class ResourcesTest : public LuaFixture {
 protected:
  ResourcesTest() : LuaFixture(kBinders) {
    // Encoding a real 3 by 2 picture lets the test recognise the decoded texture by its width and
    // height.
    engine::Texture2D picture(3, 2);
    const auto png = picture.EncodeToPNG();
    engine::Resources::Add("Configs/levels.json", R"({"levels": 3})");
    // The upper-case extension must still be taken as a picture.
    engine::Resources::Add("Art/tile.PNG", std::string(png.begin(), png.end()));
    // A picture by extension whose bytes do not decode; loading it gives nil rather than an error.
    engine::Resources::Add("Art/broken.png", "not a picture");
    engine::Resources::Add("notes", "no extension");
  }
  ~ResourcesTest() override { engine::Resources::Clear(); }
};

// Paths are keys without their extensions; the kind of asset follows the file's extension, and
// a path that was not added (or names a file some other way) gives nil.
TEST_F(ResourcesTest, LoadsTheApplicationsOwnAssetsByPath) {
  const auto results = Run(R"(
    local levels = Resources.Load("Configs/levels")
    local tile = Resources.Load("Art/tile")
    return levels.text, levels.name, tile.width, tile.height, tile.name,
           Resources.Load("Configs/levels") == levels, Resources.Load("notes").text
  )");
  ASSERT_EQ(results.size(), 7U);
  EXPECT_EQ(results[0].AsString(), R"({"levels": 3})");
  EXPECT_EQ(results[1].AsString(), "levels");
  EXPECT_EQ(results[2].AsInteger(), 3);
  EXPECT_EQ(results[3].AsInteger(), 2);
  EXPECT_EQ(results[4].AsString(), "tile");
  EXPECT_TRUE(results[5].AsBoolean()) << "the same asset on every load";
  EXPECT_EQ(results[6].AsString(), "no extension");
  // Each path is pasted between single quotes in a Lua chunk, so new entries must not contain
  // quotes or backslashes.
  for (const char* path : {"Art/broken", "Configs/levels.json", "Configs", "../Configs/levels",
                           "/Configs/levels", ""}) {
    EXPECT_TRUE(Run(std::string("return Resources.Load('") + path + "')").at(0).IsNil()) << path;
  }
}

}  // namespace
