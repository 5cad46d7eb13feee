/*
 * Checks the catalog's text form from both sides: what Write produces can be searched by a host
 * that looks at plain text and can be read back by Parse, and Parse refuses malformed or dangerous
 * input with a CatalogError. The first half builds locations with Bundle and Asset, writes them
 * through a ResourceLocator and looks at the text with FindByWindow. The second half assembles
 * JSON by hand with ValidBundle, Replaced and CatalogOf, so that a case can break one rule at a
 * time.
 */
#include "platform/assets/content_catalog.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using assets::CatalogError;
using assets::ContentCatalog;
using assets::ResourceLocation;
using assets::ResourceLocationPtr;
using ::testing::HasSubstr;

// Both hashes have 32 characters, the length that FindByWindow cuts out after the name. They
// differ, so an entry mixed up with its neighbour is noticed.
const std::string kScriptHash = "0123456789abcdef0123456789abcdef";
const std::string kDataHash = "fedcba9876543210fedcba9876543210";

// Makes a bundle location whose primary key is name_hash.bundle, the form Parse insists on. The
// `remote` flag changes only the internal id: an https URL or a path in the packaged content.
ResourceLocationPtr Bundle(const std::string& name, const std::string& hash, bool remote) {
  auto location = std::make_shared<ResourceLocation>();
  location->primaryKey = name + "_" + hash + ".bundle";
  location->internalId = remote ? "https://cdn.example.com/a/rather/long/path/to/the/content/"
                                  "pilewise/Release/" +
                                      location->primaryKey
                                : "{PackagedContent}/Android/" + location->primaryKey;
  location->providerId = assets::kBundleProvider;
  location->keys = {location->primaryKey};
  location->data = assets::BundleRequest{name, hash, 1234, std::string(64, 'e')};
  return location;
}

ResourceLocationPtr Asset(const std::string& address, const ResourceLocationPtr& bundle) {
  auto location = std::make_shared<ResourceLocation>();
  location->primaryKey = address;
  location->internalId = address;
  location->providerId = assets::kAssetProvider;
  location->dependencies = {bundle};
  // The second key holds "http" on purpose. If it were written inside the window of a local
  // bundle, FindByWindow would take that bundle for a remote one.
  location->keys = {address, "https://not-a-bundle"};
  return location;
}

struct Found {
  bool remote;
  std::string fileName;
  std::string hash;
};

// The host's own rule for finding a bundle in the catalog text: the first occurrence of the
// name prefix, a window from 58 characters before it, name + 109 characters long.
Found FindByWindow(const std::string& text, const std::string& name) {
  // The function returns a value, so the fatal ASSERT macros cannot be used here. When the name is
  // missing or too near the start, `at - 58` wraps round to a huge number and substr throws, which
  // fails the test as well.
  const std::size_t at = text.find(name);
  EXPECT_NE(at, std::string::npos);
  EXPECT_GE(at, 58U);
  const std::string window = text.substr(at - 58, name.size() + 109);
  // `name` ends with the underscore, so the file name goes on for 39 more characters: 32 of hash
  // and 7 of ".bundle". The window holds 51 after the name, which leaves 12 beyond the file name.
  // In the layout of ValidBundle those 12 are `","internalI`, so the URL itself stays outside and
  // "http" can only come from the transport field, 20 characters before the name.
  return {window.find("http") != std::string::npos, window.substr(58, name.size() + 39),
          text.substr(at + name.size(), 32)};
}

TEST(ContentCatalogTest, WindowRuleTellsALocalEntryFollowedByARemoteOne) {
  const auto scripts = Bundle("luascripts_assets_all", kScriptHash, false);
  // Local and remote entries stand next to each other, so a window that reached into the neighbour
  // would give the wrong answer. The swapped catalog below repeats this with the roles exchanged.
  const auto datas = Bundle("datas_assets_all", kDataHash, true);
  // Given in any order with assets first: the writer puts the host's bundles first.
  const assets::ResourceLocator locator("pilewise",
                                        {Asset("Assets/Datas/a.json", datas), datas, scripts,
                                         Asset("Assets/LuaScripts/x.lua.txt", scripts)});
  const std::string text = ContentCatalog::Write(locator);

  const Found script = FindByWindow(text, "luascripts_assets_all_");
  EXPECT_FALSE(script.remote) << text;
  EXPECT_EQ(script.fileName, scripts->primaryKey);
  EXPECT_EQ(script.hash, kScriptHash);
  const Found data = FindByWindow(text, "datas_assets_all_");
  EXPECT_TRUE(data.remote) << text;
  EXPECT_EQ(data.fileName, datas->primaryKey);
  EXPECT_EQ(data.hash, kDataHash);

  // And the other way round: a remote entry before a local one.
  const assets::ResourceLocator swapped("pilewise",
                                        {Bundle("luascripts_assets_all", kScriptHash, true),
                                         Bundle("datas_assets_all", kDataHash, false)});
  const std::string other = ContentCatalog::Write(swapped);
  EXPECT_TRUE(FindByWindow(other, "luascripts_assets_all_").remote);
  EXPECT_FALSE(FindByWindow(other, "datas_assets_all_").remote);
}

TEST(ContentCatalogTest, WrittenCatalogReadsBack) {
  const auto scripts = Bundle("luascripts_assets_all", kScriptHash, true);
  const auto forest = Bundle("dlc_forest", kDataHash, true);
  const assets::ResourceLocator locator("pilewise",
                                        {scripts, forest, Asset("Assets/DLC/bg.png", forest)});
  const auto read = ContentCatalog::Parse(ContentCatalog::Write(locator));
  EXPECT_EQ(read->LocatorId(), "pilewise");
  ASSERT_EQ(read->AllLocations().size(), 3U);
  const auto& bundle = *read->Locate(forest->primaryKey).at(0);
  EXPECT_EQ(bundle.internalId, forest->internalId);
  EXPECT_EQ(bundle.data->bundleName, "dlc_forest");
  EXPECT_EQ(bundle.data->hash, kDataHash);
  EXPECT_EQ(bundle.data->size, 1234U);
  EXPECT_TRUE(bundle.IsRemoteBundle());
  const auto& asset = *read->Locate("Assets/DLC/bg.png").at(0);
  ASSERT_EQ(asset.dependencies.size(), 1U);
  // The same object is expected, not an equal copy: Parse has to link an asset to the bundle
  // location that the locator itself hands out.
  EXPECT_EQ(asset.dependencies[0].get(), &bundle);
  // A remote dependency does not make the asset itself a remote bundle.
  EXPECT_FALSE(asset.IsRemoteBundle());
}

TEST(ContentCatalogTest, HostBundlesComeFirstSoOtherNamesCannotShadowThem) {
  // "datas_assets_all_" also occurs inside this bundle's name, given first.
  const auto shadow = Bundle("dlc_datas_assets_all", kScriptHash, true);
  const auto datas = Bundle("datas_assets_all", kDataHash, false);
  const assets::ResourceLocator locator(
      "pilewise", {shadow, Bundle("luascripts_assets_all", kScriptHash, false), datas});
  // Written in the given order, the first match would lie 4 characters into
  // "dlc_datas_assets_all_", and the window would report a remote bundle with the other hash.
  const Found data = FindByWindow(ContentCatalog::Write(locator), "datas_assets_all_");
  EXPECT_FALSE(data.remote);
  EXPECT_EQ(data.fileName, datas->primaryKey);
}

// Builds one bundle entry that keeps the rules as long as its arguments do. The transport follows
// from the internal id and the primary key from name and hash, so a bad argument does not also
// cause a mismatch between fields.
std::string ValidBundle(const std::string& name, const std::string& hash,
                        const std::string& internalId) {
  return R"({"sha256":")" + std::string(64, 'a') + R"(","transport":")" +
         (internalId.starts_with("http") ? "http" : "file") + R"(","primaryKey":")" + name + "_" +
         hash + R"(.bundle",)" + R"("internalId":")" + internalId +
         R"(","provider":"p","bundleName":")" + name + R"(","hash":")" + hash +
         R"(","size":5,"keys":[]})";
}

// Changes the first occurrence only. If `from` is not in the text, replace throws, so a case that
// has lost its target cannot pass unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// Both arguments are raw JSON list contents, with any commas supplied by the caller, so broken
// entries can be put in as they are.
std::string CatalogOf(const std::string& bundles, const std::string& assets = "") {
  return R"({"catalogId":"pilewise","bundles":[)" + bundles + R"(],"assets":[)" + assets + "]}";
}

TEST(ContentCatalogTest, HostileCatalogsAreRefusedWithAClearError) {
  const std::string good = ValidBundle("b", kDataHash, "https://x/k.bundle");
  // The unchanged entry has to parse first. Otherwise the cases built from it could be refused for
  // a reason other than the one they name.
  ASSERT_NO_THROW(ContentCatalog::Parse(CatalogOf(good)));
  struct Case {
    std::string text;
    const char* error;
  };
  // Each case pairs a text with a part of the message it must cause, so being refused for another
  // reason counts as a failure. The last text is one byte over the limit, and the one with
  // transport 7 has a well-formed digest so that parsing gets as far as the transport.
  const std::vector<Case> cases = {
      {"", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {std::string(40, '[') + std::string(40, ']'), "nested deeper"},
      {R"({"catalogId":"../x","bundles":[],"assets":[]})", "not a plain name"},
      {R"({"catalogId":"p","assets":[]})", "has no \"bundles\" list"},
      {CatalogOf(ValidBundle("..", kDataHash, "https://x/k.bundle")),
       "would leave the cache folder"},
      {CatalogOf(ValidBundle("../../etc", kDataHash, "https://x/k.bundle")),
       "would leave the cache folder"},
      {CatalogOf(ValidBundle("b", "a/b", "https://x/k.bundle")), "would leave the cache folder"},
      {CatalogOf(ValidBundle("b", kDataHash, "{PackagedContent}/../../k.bundle")),
       "would leave the packaged content folder"},
      {CatalogOf(ValidBundle("b", kDataHash, "/etc/passwd")),
       "would leave the packaged content folder"},
      {CatalogOf(ValidBundle("b", kDataHash, "https://x/a b")), "not a plain http(s) URL"},
      {CatalogOf(good + "," + good), "repeats key"},
      {CatalogOf(Replaced(good, "\"primaryKey\":\"b_", "\"primaryKey\":\"c_")),
       "is not <bundleName>_<hash>.bundle"},
      {CatalogOf(good, R"({"primaryKey":"a","internalId":"../a","provider":"p"})"),
       "not a safe asset address"},
      {CatalogOf(good, R"({"primaryKey":"a","internalId":"a","provider":"p",)"
                       R"("dependencies":["b_)" +
                           kDataHash + R"(.bundle", "nope"]})"),
       "depends on unknown bundle"},
      {CatalogOf(R"({"sha256":"abc"})"), "not 64 lowercase hex digits"},
      {CatalogOf(R"({"sha256":")" + std::string(64, 'a') + R"(","transport":7})"),
       "\"transport\" is not a string"},
      {std::string(ContentCatalog::kMaxTextBytes + 1, ' '), "larger than"},
  };
  for (const auto& test : cases) {
    // Cut to 120 characters because one of the texts is longer than the catalog size limit.
    SCOPED_TRACE(test.text.substr(0, 120));
    try {
      ContentCatalog::Parse(test.text);
      ADD_FAILURE() << "accepted";
    } catch (const CatalogError& error) {
      EXPECT_THAT(error.what(), HasSubstr(test.error));
    }
  }
}

TEST(ContentCatalogTest, TransportMustAgreeWithTheInternalId) {
  const std::string text = CatalogOf(ValidBundle("b", kDataHash, "https://x/k.bundle"));
  // The quotes are part of the search text, so the transport value is hit and not the start of the
  // URL, where "http" is followed by "s".
  EXPECT_THROW(ContentCatalog::Parse(Replaced(text, "\"http\"", "\"file\"")), CatalogError);
}

}  // namespace
