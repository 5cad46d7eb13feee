/*
 * Gives each test an engine, a temporary folder and content to load through AddressablesLoader.
 * Pack writes the source files, bundles them, writes a catalog that points into the bundle and
 * hands the folder to StartContent, which builds the content system and steps the engine while it
 * initializes. The loader's bookkeeping is static, so it outlives a test and is replaced both
 * before and after each one.
 */
#include "support/loader_fixture.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/addressables_loader.hpp"
#include "platform/assets/bundle_writer.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/texture.hpp"
#include "support/catalog_builder.hpp"

namespace content_testing {
namespace {

engine::DeviceProfile ProfileIn(const std::filesystem::path& folder) {
  engine::DeviceProfile profile;
  // The same "data" folder that StartContent gives the content system as its persistent data.
  profile.persistentDataPath = (folder / "data").string();
  return profile;
}

// Every container of the loader's bookkeeping replaced by an empty one of its own: a script of
// the last test may have adopted its own list, or filled those the host never touches.
void FreshBookkeeping() {
  AddressablesLoader::pathToAsset = std::make_shared<ObjectMap>();
  AddressablesLoader::assetList = std::make_shared<ObjectList>();
  AddressablesLoader::atlasPathList = std::make_shared<ObjectListMap>();
  AddressablesLoader::prefabPathList = std::make_shared<ObjectListMap>();
  AddressablesLoader::cacheHandle = std::make_shared<HandleList>();
  AddressablesLoader::S_DownloadHandlerList = std::make_shared<HandleList>();
  AddressablesLoader::handlesCallback = std::make_shared<HandleMap>();
  AddressablesLoader::handles = std::make_shared<HandleList>();
  AddressablesLoader::handles2 = std::make_shared<HandleList>();
}

}  // namespace

// The folder is declared before the device, so its path exists when the profile is built from it.
LoaderTest::LoaderTest() : device(ProfileIn(folder.path())) {
  engine::PlayerPrefs::OpenInMemory();
  AddressablesLoader::Init(kHadHotFixKey);
  FreshBookkeeping();
}

LoaderTest::~LoaderTest() {
  // The loader lets go of its assets and handles while the content system still exists; only then
  // is that destroyed.
  AddressablesLoader::ClearAsset();
  FreshBookkeeping();
  content.reset();
}

void LoaderTest::Pack(const ContentFiles& files) {
  const auto source = folder / "source";
  std::vector<assets::BundleEntry> entries;
  for (const auto& [address, text] : files) {
    const auto path = source / address;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // bundle writer reads it.
    std::ofstream(path, std::ios::binary) << text;
    entries.push_back({address, path});
  }
  // One packaged bundle holding every file, and a catalog listing each file as an asset in it.
  const auto packed = folder / "packed";
  const auto written = assets::BundleWriter::Write(packed / "Android", "art_assets_all_", entries);
  const std::string file = written.path.filename().string();
  // The 32 characters after the 15 of the prefix are the hash. BundleLocation adds the underscore
  // between name and hash itself, so it gets the name without the trailing one.
  const std::string hash = file.substr(std::string("art_assets_all_").size(), 32);
  auto bundle = BundleLocation("art_assets_all", hash, "", assets::Sha256HexOfFile(written.path),
                               written.size);
  std::vector<assets::ResourceLocationPtr> locations{bundle};
  for (const auto& [address, text] : files) locations.push_back(AssetLocation(address, {bundle}));
  std::ofstream(packed / "catalog.json", std::ios::binary) << CatalogText(locations);
  StartContent(packed);
}

void LoaderTest::StartContent(const std::filesystem::path& packagedContent,
                              const std::string& remoteCatalogUrl) {
  // The old system goes first; assigning over it would build the new one while the old one still
  // lived.
  content.reset();
  assets::ContentSettings settings;
  settings.packagedContent = packagedContent;
  settings.remoteCatalogUrl = remoteCatalogUrl;
  settings.persistentData = folder / "data";
  content = std::make_unique<assets::ContentSystem>(engine, std::move(settings));
  auto initialized = content->InitializeAsync();
  // Initialization is asynchronous, so the engine has to step before the status is read.
  Frames();
  // A failed assertion leaves only this function: the calling test goes on unless it checks for
  // the failure.
  ASSERT_EQ(initialized.Status(), assets::OperationStatus::Succeeded)
      << initialized.OperationException();
  initialized.Release();
}

void LoaderTest::Frames(int count) {
  for (int i = 0; i < count; ++i) engine.Step(1.0 / 60);
}

std::string Png() {
  const auto png = engine::Texture2D(2, 2).EncodeToPNG();
  return {png.begin(), png.end()};
}

std::string Atlas(const std::string& texture) {
  return nlohmann::json{{"texture", texture},
                        {"sprites", {{{"name", "Coin"}, {"rect", {0, 0, 1, 1}}}}}}
      .dump();
}

// A braced pair that starts with a string becomes an object member: "Box" gives {"name":"Box"}.
std::string Template(const std::string& name) { return nlohmann::json{{"name", name}}.dump(); }

}  // namespace content_testing
