/*
 * Packs small source trees into bundles and reads the results back, to pin down file names,
 * contents, catalogs and error texts. ContentPacker::Pack takes a source and an output folder and
 * returns the written bundles, scripts first, then data, then the rest; the tests index that list
 * by position. Packaged bundles land in the Android folder below the output, remote ones directly
 * in the output beside catalog.json and catalog.hash. File names carry the MD5 of the file, which
 * lets the tests compare bundles by name alone. The last two tests run the pilewise program itself
 * and are skipped when it is not set.
 */
#include "platform/assets/content_packer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/bundle_error.hpp"
#include "platform/assets/content_catalog.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/assets/find_bundle_by_prefix.hpp"
#include "platform/assets/zip_fixture.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;
using assets::BundleError;
using assets::ContentPacker;
using assets_test::WriteFile;

// Two files under LuaScripts and one under Datas: the entry counts 2 and 1 in the tests come from
// here.
const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";
const char* kModule = "Assets/LuaScripts/ui/main.lua.txt";
const char* kTable = "Assets/Datas/levels/level_1.json";

// The source and output folders lie in a temporary folder made anew for each test. Nothing is
// packed in advance, so a test can still change the source before its first Pack.
class ContentPackerTest : public ::testing::Test {
 protected:
  // There is no bundle_layout.json among these files, so the packer's default grouping applies
  // until a test writes one.
  void SetUp() override {
    WriteFile(source() / kGlobal, "return {}, nil, nil\n");
    WriteFile(source() / kModule, "return 42\n");
    WriteFile(source() / kTable, "{\"tiles\": [1, 2, 3]}");
  }

  fs::path source() const { return temp_ / "src"; }
  // Fits packs into "out" alone; a test that packs elsewhere builds its own path. The folder does
  // not exist before a pack, and listing it then would throw.
  fs::path android() const { return temp_ / "out" / "Android"; }

  // File names in OUT/Android, sorted.
  std::vector<std::string> OutputNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(android())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, and the tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Gives the message of the BundleError, or an empty string when the pack went through, which
  // then fails the caller's HasSubstr. Other exceptions are not caught and fail the test by
  // themselves.
  static std::string PackError(const fs::path& source, const fs::path& out) {
    try {
      ContentPacker::Pack(source, out);
    } catch (const BundleError& error) {
      return error.what();
    }
    return "";
  }

  testing_support::TempDir temp_;
};

TEST_F(ContentPackerTest, RoundTripThroughBothBundles) {
  const auto written = ContentPacker::Pack(source(), temp_ / "out");
  // Fatal, because the lines below index the list.
  ASSERT_EQ(written.size(), 2U);
  EXPECT_EQ(written[0].entries, 2U);
  EXPECT_EQ(written[1].entries, 1U);
  EXPECT_EQ(written[0].size, fs::file_size(written[0].path));

  const auto scripts = assets::AssetBundle::LoadFromFile(
      *assets::FindBundleByPrefix(android(), assets::kScriptBundlePrefix));
  const auto datas = assets::AssetBundle::LoadFromFile(
      *assets::FindBundleByPrefix(android(), assets::kDataBundlePrefix));
  // Addresses are the paths relative to the source folder, Assets/ included, and come back sorted:
  // "global" before "ui".
  EXPECT_EQ(scripts->GetAllAssetNames(), (std::vector<std::string>{kGlobal, kModule}));
  EXPECT_EQ(scripts->LoadText(kModule), "return 42\n");
  EXPECT_EQ(datas->GetAllAssetNames(), std::vector<std::string>{kTable});
  EXPECT_EQ(datas->LoadText(kTable), "{\"tiles\": [1, 2, 3]}");
}

TEST_F(ContentPackerTest, NameIsTheMd5OfTheBundleFile) {
  for (const auto& bundle : ContentPacker::Pack(source(), temp_ / "out")) {
    const std::string name = bundle.path.filename().string();
    const bool scripts = name.starts_with(assets::kScriptBundlePrefix);
    // Whatever is not a script bundle is taken for the data bundle here, and the assertion below
    // catches a name that fits neither.
    const auto prefix = scripts ? assets::kScriptBundlePrefix : assets::kDataBundlePrefix;
    ASSERT_TRUE(name.starts_with(prefix)) << name;
    EXPECT_EQ(name, std::string(prefix) + assets::Md5HexOfFile(bundle.path) + ".bundle");
    // 32 hex digits of the MD5 and 7 characters for ".bundle". With a prefix of 17 characters the
    // name is 56 long.
    EXPECT_EQ(name.size(), prefix.size() + 32 + 7);
  }
}

TEST_F(ContentPackerTest, SameContentsGiveTheSameNamesWhateverTheFileTimesAndModes) {
  const auto first = ContentPacker::Pack(source(), temp_ / "first");
  // A copy made later, with other times and permissions, in another order of creation.
  WriteFile(temp_ / "copy" / kTable, "{\"tiles\": [1, 2, 3]}");
  // The three files are created in the reverse order of SetUp, so a packer that took them in
  // directory order could give another file.
  WriteFile(temp_ / "copy" / kModule, "return 42\n");
  WriteFile(temp_ / "copy" / kGlobal, "return {}, nil, nil\n");
  // Thirty hours back, far enough from the time of the first source that a stored file time would
  // show up in the hash.
  fs::last_write_time(temp_ / "copy" / kModule,
                      fs::file_time_type::clock::now() - std::chrono::hours(30));
  fs::permissions(temp_ / "copy" / kGlobal, fs::perms::owner_all);
  const auto second = ContentPacker::Pack(temp_ / "copy", temp_ / "second");

  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // The folders differ, so the file names are compared. As the name holds the MD5 of the bundle,
    // equal names stand for equal bytes.
    EXPECT_EQ(first[i].path.filename(), second[i].path.filename());
  }
}

TEST_F(ContentPackerTest, RepackReplacesStaleBundlesAndLeavesNoPartialFile) {
  const auto before = ContentPacker::Pack(source(), temp_ / "out");
  // Two planted files: one with the prefix of a bundle that this pack writes, which has to go, and
  // one with a foreign prefix, which the packer must leave alone.
  WriteFile(android() / "luascripts_assets_all_0123456789abcdef0123456789abcdef.bundle", "old");
  WriteFile(android() / "other_assets_all_0123456789abcdef0123456789abcdef.bundle", "kept");
  // Changes the scripts and not the data, so the script bundle has to get a new name while the
  // data bundle keeps its own.
  WriteFile(source() / kModule, "return 43\n");

  const auto after = ContentPacker::Pack(source(), temp_ / "out");
  EXPECT_NE(after[0].path, before[0].path);
  EXPECT_EQ(after[1].path, before[1].path);
  // The expected list is in sorted order, "datas" before "luascripts" before "other", which is why
  // after[1] stands first. Comparing the full list also proves that the first script bundle and
  // any temporary file are gone.
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{
                               after[1].path.filename().string(), after[0].path.filename().string(),
                               "other_assets_all_0123456789abcdef0123456789abcdef.bundle"}));
  const auto scripts = assets::AssetBundle::LoadFromFile(after[0].path);
  EXPECT_EQ(scripts->LoadText(kModule), "return 43\n");
}

TEST_F(ContentPackerTest, MissingDataFolderGivesAnEmptyDataBundle) {
  // Scripts are required, as the test of bad input shows, but data is not. An empty data bundle is
  // still written, so it stays at index 1.
  fs::remove_all(source() / "Assets" / "Datas");
  const auto written = ContentPacker::Pack(source(), temp_ / "out");
  const auto datas = assets::AssetBundle::LoadFromFile(written[1].path);
  EXPECT_EQ(written[1].entries, 0U);
  EXPECT_TRUE(datas->GetAllAssetNames().empty());
}

TEST_F(ContentPackerTest, BadInputIsAClearError) {
  // One source that has data but no scripts, and one ordinary file that is later given as the
  // output folder, where no folder can be created.
  WriteFile(temp_ / "no_scripts" / kTable, "{}");
  WriteFile(temp_ / "a_file", "");

  EXPECT_THAT(PackError(temp_ / "absent", temp_ / "out"), HasSubstr("content folder not found"));
  EXPECT_THAT(PackError(temp_ / "no_scripts", temp_ / "out"),
              HasSubstr("no Assets/LuaScripts folder"));
  EXPECT_THAT(PackError(source(), temp_ / "a_file"), HasSubstr("cannot create folder"));
  // The first two calls named this folder as their output, so a bad source must be refused before
  // the output folder is made.
  EXPECT_FALSE(fs::exists(temp_ / "out"));
}

TEST_F(ContentPackerTest, WriterRefusesUnsafeOrRepeatedAddresses) {
  const fs::path file = source() / kGlobal;
  // One fault per case: an address that climbs out, the same address twice, and a source file that
  // does not exist. The first two use a real file, so the address alone can be the cause.
  const std::vector<std::vector<assets::BundleEntry>> cases = {
      {{"../escape.txt", file}},
      {{"Assets/a.txt", file}, {"Assets/a.txt", file}},
      {{"Assets/absent.txt", source() / "absent.txt"}},
  };
  for (const auto& entries : cases) {
    EXPECT_THROW(assets::BundleWriter::Write(temp_ / "w", "x_", entries), BundleError);
  }
  // The writer may have created the folder, but must leave nothing in it. The exists test has to
  // come first, since is_empty throws for a missing path.
  EXPECT_FALSE(fs::exists(temp_ / "w") && !fs::is_empty(temp_ / "w"));
}

TEST_F(ContentPackerTest, FindBundleByPrefix) {
  // A missing folder counts as "no match" and is not an error.
  EXPECT_EQ(assets::FindBundleByPrefix(temp_ / "absent", "luascripts_assets_all_"), std::nullopt);
  const auto written = ContentPacker::Pack(source(), temp_ / "out");
  EXPECT_EQ(assets::FindBundleByPrefix(android(), "luascripts_assets_all_"), written[0].path);
  EXPECT_EQ(assets::FindBundleByPrefix(android(), "textures_assets_all_"), std::nullopt);

  // A second match for the same prefix, without a hash in its name: the search goes by prefix
  // alone. It has to report the clash instead of picking one.
  WriteFile(android() / "luascripts_assets_all_second.bundle", "");
  // Written out instead of using EXPECT_THROW because the message is checked as well: it must name
  // both files.
  try {
    assets::FindBundleByPrefix(android(), "luascripts_assets_all_");
    FAIL() << "two matches were not reported";
  } catch (const BundleError& error) {
    const std::string text = error.what();
    EXPECT_THAT(text, HasSubstr(written[0].path.filename().string()));
    EXPECT_THAT(text, HasSubstr("luascripts_assets_all_second.bundle"));
  }
}

TEST_F(ContentPackerTest, PackagedBuildWritesACatalogOfItsBundles) {
  // A folder under Assets/ that is neither scripts nor data. The bundle takes its name from the
  // first level, so Assets/Art/UI/root.prefab goes into art_assets_all.
  WriteFile(source() / "Assets/Art/UI/root.prefab", "{}");
  const auto written = ContentPacker::Pack(source(), temp_ / "out");
  ASSERT_EQ(written.size(), 3U) << "every other Assets/ folder is a bundle of its own";
  EXPECT_THAT(written[2].path.filename().string(), ::testing::StartsWith("art_assets_all_"));
  // No base address was given, so this is a packaged build, and the hash file is written for
  // remote builds.
  EXPECT_FALSE(fs::exists(temp_ / "out" / "catalog.hash"));

  const auto catalog =
      assets::ContentCatalog::Parse(assets_test::ReadFile(temp_ / "out" / "catalog.json"));
  EXPECT_EQ(catalog->LocatorId(), "pilewise");
  // Locate gives a list, and at(0) throws when the address is unknown, which fails the test
  // instead of reading past the end.
  const auto& root = *catalog->Locate("Assets/Art/UI/root.prefab").at(0);
  ASSERT_EQ(root.dependencies.size(), 1U);
  const auto& art = *root.dependencies[0];
  EXPECT_EQ(art.primaryKey, written[2].path.filename().string());
  // The id keeps a placeholder instead of the output folder, so the catalog does not depend on
  // where it was packed.
  EXPECT_EQ(art.internalId, "{PackagedContent}/Android/" + art.primaryKey);
  EXPECT_FALSE(art.IsRemoteBundle());
  EXPECT_EQ(art.data->bundleName, "art_assets_all");
  EXPECT_EQ(art.data->size, written[2].size);
  EXPECT_EQ(art.data->sha256, assets::Sha256HexOfFile(written[2].path));
  // The hash in the catalog is the one in the file name, here tied together from the catalog's
  // side.
  EXPECT_EQ(art.primaryKey, "art_assets_all_" + art.data->hash + ".bundle");
}

TEST_F(ContentPackerTest, LayoutFileMakesDlcGroupsAndRemoteBuildsPointAtTheBase) {
  WriteFile(source() / "Assets/Art/UIPrefab/root.prefab", "{}");
  // This file lies below two folders of the layout, Assets/Art/UIPrefab and
  // Assets/Art/UIPrefab/Forest, and must end up in one bundle.
  WriteFile(source() / "Assets/Art/UIPrefab/Forest/tree.prefab", "{}");
  WriteFile(source() / "Assets/Fonts/a.ttf", "font");
  WriteFile(source() / "bundle_layout.json", R"({"bundles": [
      {"name": "luascripts_assets_all", "folders": ["Assets/LuaScripts"]},
      {"name": "datas_assets_all", "folders": ["Assets/Datas"]},
      {"name": "ui_assets_all", "folders": ["Assets/Art/UIPrefab"]},
      {"name": "dlc_forest", "folders": ["Assets/Art/UIPrefab/Forest"], "keys": ["trees"]},
      {"name": "fonts_assets_all", "folders": ["Assets/Fonts"], "local": true}]})");
  const auto out = temp_ / "remote";
  // The base is given without a slash at the end; the internalId checked below shows that the
  // packer puts one between base and file name.
  const auto written =
      ContentPacker::Pack(source(), out, assets::PackOptions{"https://cdn.example.com/r"});
  ASSERT_EQ(written.size(), 5U);
  const std::string text = assets_test::ReadFile(out / "catalog.json");
  // The digest covers the catalog text byte for byte, and the hash file adds a line end after it.
  EXPECT_EQ(assets_test::ReadFile(out / "catalog.hash"),
            assets::Sha256Hex(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) +
                "\n");
  const auto catalog = assets::ContentCatalog::Parse(text);

  const auto& tree = *catalog->Locate("Assets/Art/UIPrefab/Forest/tree.prefab").at(0);
  EXPECT_EQ(tree.dependencies.at(0)->data->bundleName, "dlc_forest")
      << "the longest folder decides";
  // A layout bundle can be located by its own name as well as by the extra keys it lists, which
  // lets a caller ask for a whole group without knowing its assets.
  EXPECT_EQ(catalog->Locate("dlc_forest").size(), 1U);
  EXPECT_EQ(catalog->Locate("trees").size(), 1U);
  const auto& forest = *tree.dependencies[0];
  EXPECT_EQ(forest.internalId, "https://cdn.example.com/r/" + forest.primaryKey);
  EXPECT_TRUE(fs::exists(out / forest.primaryKey));
  // The "local" mark overrides the remote base for this bundle: it goes into the Android folder
  // and its location does not count as remote.
  const auto& font = *catalog->Locate("Assets/Fonts/a.ttf").at(0)->dependencies.at(0);
  EXPECT_FALSE(font.IsRemoteBundle()) << "a local bundle stays in the package";
  EXPECT_TRUE(fs::exists(out / "Android" / font.primaryKey));
}

TEST_F(ContentPackerTest, BadLayoutsAndBasesAreClearErrors) {
  // Layouts paired with a part of the expected message. The case named "../x" has no script bundle
  // either, so the name has to be checked before the search for the required bundle.
  const std::vector<std::pair<std::string, const char*>> layouts = {
      {"[1]", "is not a layout"},
      {R"({"bundles": [{"name": "datas_assets_all", "folders": ["Assets/Datas"]}]})",
       "has no luascripts_assets_all bundle"},
      {R"({"bundles": [{"name": "../x", "folders": []}]})", "is not a plain file name"},
      {R"({"bundles": [{"name": "luascripts_assets_all", "folders": ["../outside"]}]})",
       "is not a relative path inside SRC"},
      {R"({"bundles": [{"name": "luascripts_assets_all", "folders": ["A"]},
                       {"name": "luascripts_assets_all", "folders": ["B"]}]})",
       "is named twice"},
  };
  for (const auto& [layout, error] : layouts) {
    SCOPED_TRACE(layout);
    WriteFile(source() / "bundle_layout.json", layout);
    EXPECT_THAT(PackError(source(), temp_ / "out"), HasSubstr(error));
  }
  // The last bad layout must go, or the pack would fail on it and the base address would not be
  // what is tested.
  fs::remove(source() / "bundle_layout.json");
  try {
    // Nothing is wrong with the source now; the scheme alone makes the base unusable.
    ContentPacker::Pack(source(), temp_ / "out", assets::PackOptions{"ftp://x/"});
    ADD_FAILURE() << "accepted";
  } catch (const BundleError& error) {
    EXPECT_THAT(error.what(), HasSubstr("not a plain http(s) address"));
  }
}

using testing_support::RunPilewise;

TEST_F(ContentPackerTest, PackCommandEndToEnd) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  // The quotes keep a path with spaces together as one argument.
  const auto good =
      RunPilewise("pack '" + source().string() + "' '" + (temp_ / "out").string() + "'");
  ASSERT_EQ(good.exitCode, 0) << good.output;
  const auto scripts = assets::FindBundleByPrefix(android(), assets::kScriptBundlePrefix);
  ASSERT_TRUE(scripts.has_value());
  EXPECT_THAT(good.output, HasSubstr(scripts->filename().string() + " (2 entries, "));
  EXPECT_THAT(good.output, HasSubstr("datas_assets_all_"));

  EXPECT_THAT(good.output, HasSubstr((temp_ / "out" / "catalog.json").string()));

  // This base ends in a slash, unlike the one in the layout test, and must not be given a second
  // one.
  const auto remote =
      RunPilewise("pack '" + source().string() + "' '" + (temp_ / "remote").string() +
                  "' --remote https://cdn.example.com/pilewise/Release/");
  ASSERT_EQ(remote.exitCode, 0) << remote.output;
  EXPECT_THAT(remote.output, HasSubstr((temp_ / "remote" / "catalog.hash").string()));
  EXPECT_THAT(assets_test::ReadFile(temp_ / "remote" / "catalog.json"),
              HasSubstr("\"internalId\":\"https://cdn.example.com/pilewise/Release/"));

  // The text differs from the "content folder not found" of ContentPacker, so the program turns
  // down the argument itself before it packs.
  const auto bad =
      RunPilewise("pack '" + (temp_ / "absent").string() + "' '" + (temp_ / "out").string() + "'");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_THAT(bad.output, HasSubstr("SRC: " + (temp_ / "absent").string() + " does not exist"));
}

// The check before packing reads documents with the component types of this build: every
// problem is printed with its file and object path, and nothing is written unless asked.
TEST_F(ContentPackerTest, PackRefusesBrokenDocumentsUnlessToldNotToCheck) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  WriteFile(source() / "Assets/Art/UIPrefab/Panel.prefab",
            R"({"name": "Panel", "children": [{"name": "Title", "components": [
                 {"type": "Buton"}, {"type": "Text", "fields": {"font": "Assets/Fonts/A.ttf"}}]}]})");
  // The root of this scene has no name, so the reported path starts at "Board"; in the prefab
  // above the root is named and the path reads "Panel/Title".
  WriteFile(source() / "Assets/Scenes/Level.scene.json",
            R"({"children": [{"name": "Board", "components": [{"type": "Slider",
                 "fields": {"value": "full"}}]}]})");
  const std::string paths = " '" + source().string() + "' '" + (temp_ / "out").string() + "'";
  const auto refused = RunPilewise("pack" + paths);
  // Refused documents end the program with exit code 2.
  EXPECT_EQ(refused.exitCode, 2) << refused.output;
  EXPECT_THAT(refused.output,
              HasSubstr("Assets/Art/UIPrefab/Panel.prefab: object \"Panel/Title\": unknown "
                        "component type \"Buton\"; did you mean \"Button\"?"));
  EXPECT_THAT(refused.output,
              HasSubstr("Assets/Art/UIPrefab/Panel.prefab: object \"Panel/Title\", component "
                        "\"Text\": field \"font\" names Assets/Fonts/A.ttf, which is not in "
                        "any bundle of this pack"));
  EXPECT_THAT(refused.output,
              HasSubstr("Assets/Scenes/Level.scene.json: object \"Board\", component "
                        "\"Slider\": field \"value\" wants a number, got \"full\""));
  // One problem of each kind was planted: an unknown type, a reference outside the pack and a
  // value of the wrong type. The count shows that the check goes on past the first, and across
  // files.
  EXPECT_THAT(refused.output, HasSubstr("3 problems"));
  EXPECT_FALSE(fs::exists(temp_ / "out"));

  // A remote pack goes through the same check, and it too leaves the output folder uncreated.
  const auto remote = RunPilewise("pack" + paths + " --remote https://cdn.example.com/p/");
  EXPECT_EQ(remote.exitCode, 2) << remote.output;
  EXPECT_FALSE(fs::exists(temp_ / "out"));

  // The same broken documents are packed when the check is switched off, so it is the check that
  // refuses them and not the packer.
  const auto anyway = RunPilewise("pack" + paths + " --no-check");
  EXPECT_EQ(anyway.exitCode, 0) << anyway.output;
  EXPECT_TRUE(fs::exists(temp_ / "out" / "catalog.json"));
}

}  // namespace
