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

const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";
const char* kModule = "Assets/LuaScripts/ui/main.lua.txt";
const char* kTable = "Assets/Datas/levels/level_1.json";

class ContentPackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(source() / kGlobal, "return {}, nil, nil\n");
    WriteFile(source() / kModule, "return 42\n");
    WriteFile(source() / kTable, "{\"tiles\": [1, 2, 3]}");
  }

  fs::path source() const { return temp_ / "src"; }
  fs::path android() const { return temp_ / "out" / "Android"; }

  // File names in OUT/Android, sorted.
  std::vector<std::string> OutputNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(android())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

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
  ASSERT_EQ(written.size(), 2U);
  EXPECT_EQ(written[0].entries, 2U);
  EXPECT_EQ(written[1].entries, 1U);
  EXPECT_EQ(written[0].size, fs::file_size(written[0].path));

  const auto scripts = assets::AssetBundle::LoadFromFile(
      *assets::FindBundleByPrefix(android(), assets::kScriptBundlePrefix));
  const auto datas = assets::AssetBundle::LoadFromFile(
      *assets::FindBundleByPrefix(android(), assets::kDataBundlePrefix));
  EXPECT_EQ(scripts->GetAllAssetNames(), (std::vector<std::string>{kGlobal, kModule}));
  EXPECT_EQ(scripts->LoadText(kModule), "return 42\n");
  EXPECT_EQ(datas->GetAllAssetNames(), std::vector<std::string>{kTable});
  EXPECT_EQ(datas->LoadText(kTable), "{\"tiles\": [1, 2, 3]}");
}

TEST_F(ContentPackerTest, NameIsTheMd5OfTheBundleFile) {
  for (const auto& bundle : ContentPacker::Pack(source(), temp_ / "out")) {
    const std::string name = bundle.path.filename().string();
    const bool scripts = name.starts_with(assets::kScriptBundlePrefix);
    const auto prefix = scripts ? assets::kScriptBundlePrefix : assets::kDataBundlePrefix;
    ASSERT_TRUE(name.starts_with(prefix)) << name;
    EXPECT_EQ(name, std::string(prefix) + assets::Md5HexOfFile(bundle.path) + ".bundle");
    EXPECT_EQ(name.size(), prefix.size() + 32 + 7);
  }
}

TEST_F(ContentPackerTest, SameContentsGiveTheSameNamesWhateverTheFileTimesAndModes) {
  const auto first = ContentPacker::Pack(source(), temp_ / "first");
  // A copy made later, with other times and permissions, in another order of creation.
  WriteFile(temp_ / "copy" / kTable, "{\"tiles\": [1, 2, 3]}");
  WriteFile(temp_ / "copy" / kModule, "return 42\n");
  WriteFile(temp_ / "copy" / kGlobal, "return {}, nil, nil\n");
  fs::last_write_time(temp_ / "copy" / kModule,
                      fs::file_time_type::clock::now() - std::chrono::hours(30));
  fs::permissions(temp_ / "copy" / kGlobal, fs::perms::owner_all);
  const auto second = ContentPacker::Pack(temp_ / "copy", temp_ / "second");

  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].path.filename(), second[i].path.filename());
  }
}

TEST_F(ContentPackerTest, RepackReplacesStaleBundlesAndLeavesNoPartialFile) {
  const auto before = ContentPacker::Pack(source(), temp_ / "out");
  WriteFile(android() / "luascripts_assets_all_0123456789abcdef0123456789abcdef.bundle", "old");
  WriteFile(android() / "other_assets_all_0123456789abcdef0123456789abcdef.bundle", "kept");
  WriteFile(source() / kModule, "return 43\n");

  const auto after = ContentPacker::Pack(source(), temp_ / "out");
  EXPECT_NE(after[0].path, before[0].path);
  EXPECT_EQ(after[1].path, before[1].path);
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{
                               after[1].path.filename().string(), after[0].path.filename().string(),
                               "other_assets_all_0123456789abcdef0123456789abcdef.bundle"}));
  const auto scripts = assets::AssetBundle::LoadFromFile(after[0].path);
  EXPECT_EQ(scripts->LoadText(kModule), "return 43\n");
}

TEST_F(ContentPackerTest, MissingDataFolderGivesAnEmptyDataBundle) {
  fs::remove_all(source() / "Assets" / "Datas");
  const auto written = ContentPacker::Pack(source(), temp_ / "out");
  const auto datas = assets::AssetBundle::LoadFromFile(written[1].path);
  EXPECT_EQ(written[1].entries, 0U);
  EXPECT_TRUE(datas->GetAllAssetNames().empty());
}

TEST_F(ContentPackerTest, BadInputIsAClearError) {
  WriteFile(temp_ / "no_scripts" / kTable, "{}");
  WriteFile(temp_ / "a_file", "");

  EXPECT_THAT(PackError(temp_ / "absent", temp_ / "out"), HasSubstr("content folder not found"));
  EXPECT_THAT(PackError(temp_ / "no_scripts", temp_ / "out"),
              HasSubstr("no Assets/LuaScripts folder"));
  EXPECT_THAT(PackError(source(), temp_ / "a_file"), HasSubstr("cannot create folder"));
  EXPECT_FALSE(fs::exists(temp_ / "out"));
}

TEST_F(ContentPackerTest, WriterRefusesUnsafeOrRepeatedAddresses) {
  const fs::path file = source() / kGlobal;
  const std::vector<std::vector<assets::BundleEntry>> cases = {
      {{"../escape.txt", file}},
      {{"Assets/a.txt", file}, {"Assets/a.txt", file}},
      {{"Assets/absent.txt", source() / "absent.txt"}},
  };
  for (const auto& entries : cases) {
    EXPECT_THROW(assets::BundleWriter::Write(temp_ / "w", "x_", entries), BundleError);
  }
  EXPECT_FALSE(fs::exists(temp_ / "w") && !fs::is_empty(temp_ / "w"));
}

TEST_F(ContentPackerTest, FindBundleByPrefix) {
  EXPECT_EQ(assets::FindBundleByPrefix(temp_ / "absent", "luascripts_assets_all_"), std::nullopt);
  const auto written = ContentPacker::Pack(source(), temp_ / "out");
  EXPECT_EQ(assets::FindBundleByPrefix(android(), "luascripts_assets_all_"), written[0].path);
  EXPECT_EQ(assets::FindBundleByPrefix(android(), "textures_assets_all_"), std::nullopt);

  WriteFile(android() / "luascripts_assets_all_second.bundle", "");
  try {
    assets::FindBundleByPrefix(android(), "luascripts_assets_all_");
    FAIL() << "two matches were not reported";
  } catch (const BundleError& error) {
    const std::string text = error.what();
    EXPECT_THAT(text, HasSubstr(written[0].path.filename().string()));
    EXPECT_THAT(text, HasSubstr("luascripts_assets_all_second.bundle"));
  }
}

using testing_support::RunPilewise;

TEST_F(ContentPackerTest, PackCommandEndToEnd) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  const auto good =
      RunPilewise("pack '" + source().string() + "' '" + (temp_ / "out").string() + "'");
  ASSERT_EQ(good.exitCode, 0) << good.output;
  const auto scripts = assets::FindBundleByPrefix(android(), assets::kScriptBundlePrefix);
  ASSERT_TRUE(scripts.has_value());
  EXPECT_THAT(good.output, HasSubstr(scripts->filename().string() + " (2 entries, "));
  EXPECT_THAT(good.output, HasSubstr("datas_assets_all_"));

  const auto bad =
      RunPilewise("pack '" + (temp_ / "absent").string() + "' '" + (temp_ / "out").string() + "'");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_THAT(bad.output, HasSubstr("content folder not found"));
}

}  // namespace
