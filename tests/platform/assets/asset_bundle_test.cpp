/*
 * Tests AssetBundle on small zip files written to a temporary folder. Loading checks the archive
 * and its entry names, so those errors appear at once, while an entry's size and contents are
 * checked only when it is read. A missing asset gives an empty result, a damaged one throws
 * BundleError. The last tests follow a bundle and its textures through Unload.
 */
#include "platform/assets/asset_bundle.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/zip_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using assets::AssetBundle;
using assets::BundleError;
using assets_test::WriteFile;
using assets_test::WriteZip;
using ::testing::HasSubstr;

class AssetBundleTest : public ::testing::Test {
 protected:
  std::filesystem::path MakeBundle(const std::vector<std::pair<std::string, std::string>>& entries,
                                   const std::string& fileName = "scripts.bundle") {
    auto path = temp_ / fileName;
    WriteZip(path, entries);
    return path;
  }

  // The error text LoadFromFile gives for `path`, or "" when it opens.
  static std::string OpenError(const std::filesystem::path& path) {
    // Only BundleError is turned into text; an exception of another type escapes and fails the
    // test.
    try {
      AssetBundle::LoadFromFile(path);
    } catch (const BundleError& error) {
      return error.what();
    }
    return "";
  }

  // Both pixels get the same colour, so a test may check either one. The PNG is returned as a
  // string because zip entries are written from strings.
  static std::string PngOf(engine::Color32 color) {
    engine::Texture2D texture(2, 1);
    texture.SetPixel(0, 0, color);
    texture.SetPixel(1, 0, color);
    const auto png = texture.EncodeToPNG();
    return {png.begin(), png.end()};
  }

  testing_support::TempDir temp_;
};

TEST_F(AssetBundleTest, ReadsAssetsByTheirFullAddress) {
  // The explicit length is needed because the data starts with a zero byte, where a plain literal
  // would end.
  const std::string binary("\x00\x01\xFFzip", 6);
  const auto bundle = AssetBundle::LoadFromFile(MakeBundle({
      {"Assets/LuaScripts/global/Global.lua.txt", "return {}, nil, nil"},
      {"Assets/", ""},
      {"Assets/Datas/blob.bytes", binary},
  }));

  EXPECT_EQ(bundle->name(), "scripts.bundle");
  EXPECT_TRUE(bundle->IsAlive());
  EXPECT_TRUE(bundle->Contains("Assets/LuaScripts/global/Global.lua.txt"));
  EXPECT_EQ(bundle->LoadText("Assets/LuaScripts/global/Global.lua.txt"), "return {}, nil, nil");
  EXPECT_EQ(bundle->LoadBytes("Assets/Datas/blob.bytes"),
            std::vector<std::uint8_t>(binary.begin(), binary.end()));
  // Directory entries are not assets.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Assets/Datas/blob.bytes",
                                      "Assets/LuaScripts/global/Global.lua.txt"}));
}

TEST_F(AssetBundleTest, MissingAssetGivesNone) {
  const auto bundle = AssetBundle::LoadFromFile(MakeBundle({{"Assets/a.txt", "a"}}));
  // Addresses must match exactly: another case, a trailing slash, an empty string or a parent step
  // finds nothing, and none of them throws.
  for (const char* address : {"Assets/b.txt", "assets/a.txt", "Assets/a.txt/", "", "../a.txt"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(bundle->Contains(address));
    EXPECT_EQ(bundle->LoadText(address), std::nullopt);
    EXPECT_EQ(bundle->LoadBytes(address), std::nullopt);
    EXPECT_EQ(bundle->LoadTexture(address), nullptr);
  }
}

TEST_F(AssetBundleTest, UnopenableFilesGiveClearErrors) {
  WriteFile(temp_ / "text.bundle", "this is plain text, not a zip archive at all");
  const std::string whole = assets_test::ReadFile(
      MakeBundle({{"Assets/a.txt", std::string(4096, 'a')}, {"Assets/b.txt", "b"}}));
  // A zip keeps its directory at the end of the file, closed by a record of at least 22 bytes, so
  // cutting 30 removes what is needed to find the entries.
  WriteFile(temp_ / "cut.bundle", whole.substr(0, whole.size() - 30));
  WriteFile(temp_ / "empty.bundle", "");
  std::filesystem::create_directories(temp_ / "folder.bundle");

  EXPECT_THAT(OpenError(temp_ / "absent.bundle"), HasSubstr("bundle file not found: "));
  EXPECT_THAT(OpenError(temp_ / "text.bundle"), HasSubstr("not a zip archive: "));
  EXPECT_THAT(OpenError(temp_ / "empty.bundle"), HasSubstr("not a zip archive: "));
  // Only the file name is required here, so the exact reason in the message may change.
  EXPECT_THAT(OpenError(temp_ / "cut.bundle"), HasSubstr("cut.bundle"));
  EXPECT_THAT(OpenError(temp_ / "folder.bundle"), HasSubstr("not a file"));
}

TEST_F(AssetBundleTest, UnsafeEntryNamesRejectTheBundle) {
  for (const char* name :
       {"../evil.lua.txt", "/etc/passwd", "Assets/../../evil.txt", "Assets\\LuaScripts\\a.txt",
        "C:/evil.txt", "Assets//a.txt", "./Assets/a.txt", "Assets/..", "../"}) {
    SCOPED_TRACE(name);
    // A valid entry stands beside the bad one, which shows that a single bad name is enough to
    // refuse the whole bundle.
    const auto path = MakeBundle({{"Assets/ok.txt", "ok"}, {name, "x"}}, "unsafe.bundle");
    EXPECT_THAT(OpenError(path), HasSubstr("unsafe entry name"));
  }
}

TEST_F(AssetBundleTest, SafeAddressRule) {
  // Dots count only when they make up a whole segment, so "..hidden" passes while ".." and "." do
  // not. Empty segments, backslashes, drive letters and line breaks are refused as well.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"Assets/LuaScripts/global/Global.lua.txt", true},
      {"a", true},
      {"Assets/..hidden/x.txt", true},
      {"", false},
      {"/Assets/a", false},
      {"Assets/a/", false},
      {"Assets/./a", false},
      {"Assets/../a", false},
      {"..", false},
      {"Assets\\a", false},
      {"D:/a", false},
      {"Assets/a\nb", false},
  };
  for (const auto& [address, safe] : cases) {
    EXPECT_EQ(AssetBundle::IsSafeAddress(address), safe) << address;
  }
}

TEST_F(AssetBundleTest, OversizedClaimIsRefusedBeforeAllocating) {
  const auto path = temp_ / "huge.bundle";
  // 0xFFFFFFF0 is the 4294967280 expected in the message. The file only claims this size, so
  // opening it works and the load has to refuse.
  assets_test::WriteZipClaiming(path, "Assets/Datas/huge.json", 0xFFFFFFF0U);
  const auto bundle = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(bundle->Contains("Assets/Datas/huge.json"));
  try {
    bundle->LoadBytes("Assets/Datas/huge.json");
    FAIL() << "an entry claiming 4 GB was read";
  } catch (const BundleError& error) {
    EXPECT_THAT(error.what(), HasSubstr("claims 4294967280 bytes"));
  }
}

TEST_F(AssetBundleTest, DamagedEntryDataIsAnError) {
  const auto path = MakeBundle({{"Assets/a.txt", "original contents of the asset"}});
  std::string bytes = assets_test::ReadFile(path);
  // Makes sure the text lies uncompressed in the file, as the next step edits it in place.
  ASSERT_THAT(bytes, HasSubstr("original"));
  // Changing one letter keeps every size the same, so only the entry's checksum can reveal the
  // damage.
  bytes[bytes.find("original")] = 'O';
  WriteFile(path, bytes);

  // Opening succeeds, since contents are not checked until an asset is loaded.
  const auto bundle = AssetBundle::LoadFromFile(path);
  EXPECT_THROW(bundle->LoadText("Assets/a.txt"), BundleError);
}

TEST_F(AssetBundleTest, UnloadedBundleRefusesLoads) {
  const auto bundle = AssetBundle::LoadFromFile(MakeBundle({{"Assets/a.txt", "a"}}));
  // After this the bundle object still exists, but it answers as if it were empty instead of
  // throwing.
  bundle->Unload(false);
  EXPECT_FALSE(bundle->IsAlive());
  EXPECT_FALSE(bundle->Contains("Assets/a.txt"));
  EXPECT_EQ(bundle->LoadText("Assets/a.txt"), std::nullopt);
  EXPECT_EQ(bundle->LoadBytes("Assets/a.txt"), std::nullopt);
  EXPECT_TRUE(bundle->GetAllAssetNames().empty());
  bundle->Unload(true);  // a second unload is harmless
  EXPECT_EQ(bundle->LoadText("Assets/a.txt"), std::nullopt);
}

TEST_F(AssetBundleTest, UnloadWithObjectsReleasesTexturesLoadedFromIt) {
  const engine::Color32 red{255, 0, 0, 255};
  // The second entry exists but is no image, so LoadTexture must return null for it rather than
  // throw.
  const auto path = MakeBundle({{"Assets/Art/red.png", PngOf(red)}, {"Assets/Art/bad.png", "x"}});

  for (const bool withObjects : {true, false}) {
    SCOPED_TRACE(withObjects);
    const auto bundle = AssetBundle::LoadFromFile(path);
    const auto texture = bundle->LoadTexture("Assets/Art/red.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name(), "red");
    EXPECT_EQ(texture->GetPixel(1, 0), red);
    EXPECT_EQ(bundle->LoadTexture("Assets/Art/bad.png"), nullptr);
    // Watches the texture without keeping it alive. It compares equal to null once the texture is
    // destroyed, even though `texture` still points to the object.
    const engine::WeakRef<engine::Texture2D> watch(texture.get());

    bundle->Unload(withObjects);
    EXPECT_EQ(texture->IsAlive(), !withObjects);
    EXPECT_EQ(watch == nullptr, withObjects);
    // A destroyed texture can still be asked for its width and then reports 0; one that outlives
    // its bundle keeps its 2 pixels.
    EXPECT_EQ(texture->width(), withObjects ? 0 : 2);
  }
}

}  // namespace
