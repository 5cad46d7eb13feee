/*
 * Turns a content source folder into bundles plus the catalog that describes them. The layout
 * names the folders of each bundle; Collect walks them and settles which bundle owns which file.
 * Pack then writes the bundles in layout order and builds one catalog location per bundle and one
 * per asset, the asset naming its bundle as a dependency. The catalog is written after the bundles
 * and, in a remote build, its hash after the catalog, so what a file refers to is on disk before
 * it. Failures detected here are thrown as BundleError.
 */
#include "platform/assets/content_packer.hpp"

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "platform/assets/bundle_error.hpp"
#include "platform/assets/bundle_layout.hpp"
#include "platform/assets/content_catalog.hpp"
#include "platform/assets/content_hash.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

// The current claim on a file: the index of a bundle in the layout, and the length of the folder
// that claimed it, which a longer folder beats.
struct Owner {
  std::size_t bundle;
  std::size_t folderLength;
};

// Every file of the layout's folders, each given to the bundle of the longest folder holding it.
std::vector<std::vector<BundleEntry>> Collect(const fs::path& source, const BundleLayout& layout) {
  // Keyed by address, so a file reached through two folders has one slot. The sorted map also
  // hands out the entries of a bundle in address order, whatever order the file system lists them
  // in.
  std::map<std::string, std::pair<Owner, fs::path>> files;
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) {
    for (const auto& folder : layout.bundles[i].folders) {
      std::error_code error;
      const fs::path root = source / folder;
      if (!fs::is_directory(root, error)) continue;
      for (auto it = fs::recursive_directory_iterator(root, error);
           !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string address = it->path().lexically_relative(source).generic_string();
        auto& slot = files[address];
        // An empty path marks a fresh slot. With Assets/UI (9 characters) in one bundle and
        // Assets/UI/Shop (14) in another, Assets/UI/Shop/a.png goes to the second, whichever is
        // walked first; on equal lengths the earlier bundle keeps the file.
        if (slot.second.empty() || slot.first.folderLength < folder.size()) {
          slot = {Owner{i, folder.size()}, it->path()};
        }
      }
      // A failed open or step ends the loop with the error set, so a partly listed folder stops
      // the pack instead of yielding fewer files.
      if (error) throw BundleError("cannot list " + root.string() + ": " + error.message());
    }
  }
  std::vector<std::vector<BundleEntry>> entries(layout.bundles.size());
  for (auto& [address, owned] : files) {
    entries[owned.first.bundle].push_back({address, owned.second});
  }
  return entries;
}

// The base becomes the front of bundle addresses in the catalog, hence no spaces, control
// characters, quotes or backslashes; bytes above 0x7F pass. The result ends in a slash, so Pack
// can append a file name directly.
std::string RemoteBase(const std::string& base) {
  const bool plain =
      (base.starts_with("https://") || base.starts_with("http://")) &&
      std::none_of(base.begin(), base.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20U || c == '\\' || c == '"' || c == 0x7F;
      });
  if (!plain) throw BundleError("remote base \"" + base + "\" is not a plain http(s) address");
  return base.ends_with('/') ? base : base + "/";
}

// Writes a file by one rename of a flushed temporary, so a reader never sees half of it.
void WriteWhole(const fs::path& path, const std::string& text) {
  // The temporary sits in the target's own folder, so the rename stays on one file system and
  // replaces the target in one step. The process id keeps two packers from sharing a temporary.
  const fs::path temporary =
      path.parent_path() / ("." + path.filename().string() + std::to_string(::getpid()) + ".tmp");
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them
    // too. The enclosing block closes the file before the rename.
    if (!file.flush()) throw BundleError("cannot write " + temporary.string());
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    fs::remove(temporary, error);
    throw BundleError("cannot write " + path.string());
  }
}

}  // namespace

std::vector<BundleEntry> ContentPacker::Files(const fs::path& source) {
  std::vector<BundleEntry> files;
  for (auto& bundle : Collect(source, BundleLayout::Of(source))) {
    for (auto& entry : bundle) files.push_back(std::move(entry));
  }
  return files;
}

std::vector<WrittenBundle> ContentPacker::Pack(const fs::path& source, const fs::path& out,
                                               const PackOptions& options) {
  std::error_code error;
  if (!fs::is_directory(source, error)) {
    throw BundleError("content folder not found: " + source.string());
  }
  if (!fs::is_directory(source / "Assets" / "LuaScripts", error)) {
    throw BundleError("no Assets/LuaScripts folder in " + source.string());
  }
  const bool remote = !options.remoteBase.empty();
  const std::string base = remote ? RemoteBase(options.remoteBase) : std::string();
  const BundleLayout layout = BundleLayout::Of(source);
  auto entries = Collect(source, layout);

  std::vector<WrittenBundle> written;
  std::vector<ResourceLocationPtr> bundles;
  std::vector<ResourceLocationPtr> assets;
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) {
    const auto& bundle = layout.bundles[i];
    const bool packaged = !remote || bundle.local;
    const fs::path folder = packaged ? out / kPlatformFolder : out;
    // Copied out first because the entries are moved into the writer, while the asset locations
    // below still need the addresses.
    std::vector<std::string> addresses;
    for (const auto& entry : entries[i]) addresses.push_back(entry.address);
    const WrittenBundle file =
        BundleWriter::Write(folder, bundle.name + "_", std::move(entries[i]));
    const std::string fileName = file.path.filename().string();

    auto location = std::make_shared<ResourceLocation>();
    location->primaryKey = fileName;
    location->internalId = packaged ? std::string(kPackagedContentToken) + "/" +
                                          std::string(kPlatformFolder) + "/" + fileName
                                    : base + fileName;
    location->providerId = kBundleProvider;
    location->keys = {fileName};
    // Cuts the digest out of NAME_DIGEST.bundle: the 8 is the underscore plus the 7 characters of
    // ".bundle". For the name "ui" the file name has 2 + 1 + 32 + 7 = 42 characters, and 42 - 2 -
    // 8 leaves the 32 of the MD5.
    const std::string md5 =
        fileName.substr(bundle.name.size() + 1, fileName.size() - bundle.name.size() - 8);
    location->data = BundleRequest{bundle.name, md5, file.size, Sha256HexOfFile(file.path)};
    bundles.push_back(location);

    for (const auto& address : addresses) {
      auto asset = std::make_shared<ResourceLocation>();
      asset->primaryKey = address;
      asset->internalId = address;
      asset->providerId = kAssetProvider;
      asset->dependencies = {location};
      asset->keys = {address};
      // The bundle's own location is listed under its file name alone, so this key is what lets a
      // caller ask for a whole DLC bundle by name, through the dependencies of its assets.
      if (bundle.name.starts_with("dlc_")) asset->keys.push_back(bundle.name);
      for (const auto& key : bundle.keys) asset->keys.push_back(key);
      assets.push_back(std::move(asset));
    }
    written.push_back(file);
  }
  bundles.insert(bundles.end(), assets.begin(), assets.end());
  std::string catalog;
  try {
    catalog = ContentCatalog::Write(ResourceLocator(std::string(kMainCatalogId), bundles));
  } catch (const CatalogError& failure) {
    throw BundleError(std::string("cannot write the catalog: ") + failure.what());
  }
  WriteWhole(out / kCatalogFile, catalog);
  if (remote) {
    // The digest covers the exact catalog bytes; the newline comes after it, so a reader must trim
    // the text before comparing.
    WriteWhole(out / kCatalogHashFile,
               Sha256Hex(std::span<const std::uint8_t>(
                   reinterpret_cast<const std::uint8_t*>(catalog.data()), catalog.size())) +
                   "\n");
  }
  return written;
}

}  // namespace assets
