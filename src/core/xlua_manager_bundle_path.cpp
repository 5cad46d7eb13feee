/*
 * Turns the prefix of a host bundle into the path of a file. hadHotfix selects the downloaded or
 * the packaged catalog, the bundle's entry is found in its text, and then a local entry gives a
 * path in the packaged content while a remote one is searched for in the content cache by its
 * hash. A missing catalog, entry or cached copy is logged and comes back as empty text. Ergodic
 * hands its result over in the member cacheBundlePath, which GetBundlePathFromChche empties after
 * each search.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "core/bundle_catalog_entry.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/log.hpp"
#include "platform/web/url_reader.hpp"

using engine::Log;
namespace fs = std::filesystem;

namespace {

// Catalogs are text of a few megabytes at most; a larger file is not one.
constexpr std::uintmax_t kMaxCatalogBytes = std::uintmax_t{64} * 1024 * 1024;

// Reads a whole catalog file into `text`; "" on success, else "<path> cannot be read" or why.
std::string ReadCatalogFile(const fs::path& path, std::string& text) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return path.string() + " cannot be read: " + error.message();
  // Checked before any memory is taken. The limit is 64 * 1024 * 1024 = 67108864 bytes, and a file
  // of exactly that size still passes.
  if (size > kMaxCatalogBytes) {
    return path.string() + " is larger than " + std::to_string(kMaxCatalogBytes) + " bytes";
  }
  std::ifstream in(path, std::ios::binary);
  text.assign(static_cast<std::size_t>(size), '\0');
  // Fails when the file did not open or gave fewer bytes than its size promised, so a file cut
  // short in between is refused instead of returned with a tail of zeros. An empty file succeeds
  // with empty text.
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
    text.clear();
    return path.string() + " cannot be read";
  }
  return "";
}

// The entries of a folder in name order, files or folders, without following links out of it.
std::vector<fs::path> SortedEntries(const fs::path& folder, bool wantFolders) {
  std::vector<fs::path> found;
  std::error_code error;
  // A folder that cannot be opened gives an empty list; an error midway ends the listing with what
  // was found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::file_status status = it->symlink_status(error);
    if (error) break;
    if (wantFolders ? fs::is_directory(status) : fs::is_regular_file(status)) {
      found.push_back(it->path());
    }
  }
  // The iterator's order is unspecified, while callers depend on order: one takes the last
  // catalog, the other the first matching file.
  std::sort(found.begin(), found.end());
  return found;
}

// The folders of the live content system; none when it is not running.
const assets::ContentSystem* Content() {
  const assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr) Log::Error("the content system is not running; no content folders");
  return content;
}

}  // namespace

std::string XLuaManager::GetBundlePath(const std::string& name) {
  std::optional<std::string> catalog;
  return GetBundlePath(name, catalog);
}

std::string XLuaManager::GetBundlePath(const std::string& name,
                                       std::optional<std::string>& catalog) {
  if (catalog) {
    LogHadHotfix();
  } else {
    // Empty text counts as read too, so a later call of the same pass does not try again.
    catalog = GetCatalogText();
  }
  BundleCatalogEntry entry;
  try {
    entry = BundleCatalogEntry::Find(*catalog, name);
  } catch (const CatalogEntryError& error) {
    Log::Error(std::string("BundlePath : ") + error.what());
    return "";
  }
  std::string path;
  if (entry.remote) {
    path = GetBundlePathFromChche(entry.hash);
    if (path.empty()) {
      Log::Error("BundlePath : the catalog's bundle " + entry.fileName +
                 " is a download, and no verified copy of it is in the content cache");
      return "";
    }
  } else {
    const assets::ContentSystem* content = Content();
    if (content == nullptr) return "";
    // Composed from the settings without looking at the disk.
    path = content->settings().packagedContent.string() + "/" +
           std::string(assets::kPlatformFolder) + "/" + entry.fileName;
  }
  Log::Info("BundlePath : " + path);
  return path;
}

void XLuaManager::LogHadHotfix() const {
  Log::Info(std::string("hadHotfix : ") + (hadHotfix ? "True" : "False"));
}

std::string XLuaManager::GetCatalogText() {
  LogHadHotfix();
  return hadHotfix ? GetPersiPathCatalogData() : GetCatalogTextFromAA();
}

// LoadBundles also uses this to decide hadHotfix: empty text means the packaged catalog is used.
// Having no downloaded catalog is therefore logged as information, not as an error.
std::string XLuaManager::GetPersiPathCatalogData() {
  const assets::ContentSystem* content = Content();
  std::error_code error;
  std::vector<fs::path> catalogs;
  if (content != nullptr && fs::is_directory(content->DownloadedCatalogFolder(), error)) {
    const fs::path folder = content->DownloadedCatalogFolder();
    for (auto& file : SortedEntries(folder, false)) {
      if (file.extension() == ".json") catalogs.push_back(std::move(file));
    }
  }
  if (catalogs.empty()) {
    Log::Info("bundle  path is null");
    return "";
  }
  std::string text;
  // Names compare character by character, so "catalog_9.json" comes after "catalog_10.json" and
  // would be the one read.
  if (const std::string failure = ReadCatalogFile(catalogs.back(), text); !failure.empty()) {
    Log::Error("the downloaded catalog " + failure);
    return "";
  }
  return text;
}

// Goes through GetStreamingPathStr because the packaged content may be given as a URL instead of a
// folder.
std::string XLuaManager::GetCatalogTextFromAA() {
  const assets::ContentSystem* content = Content();
  std::string text =
      content == nullptr
          ? std::string()
          : GetStreamingPathStr(content->settings().packagedContent.string() + "/catalog.json");
  if (text.empty()) Log::Error("bundle  catalogText is null");
  return text;
}

std::string XLuaManager::GetStreamingPathStr(const std::string& path) {
  // A path in the application's own folders is a file: read as one, without a transfer.
  if (path.find("://") == std::string::npos) {
    std::string text;
    if (const std::string error = ReadCatalogFile(path, text); !error.empty()) {
      Log::Error("the file " + error);
      return "";
    }
    return text;
  }
  web::UrlReadResult read = web::ReadUrl(path);
  if (!read.ok) {
    Log::Error(read.error);
    return "";
  }
  // The move is needed to avoid a copy, as a returned member is not moved by itself.
  return std::move(read.text);
}

std::string XLuaManager::GetBundlePathFromChche(const std::string& hash) {
  const assets::ContentSystem* content = Content();
  std::error_code error;
  const fs::path cache = content != nullptr ? content->cache().root() : fs::path();
  // An empty path here means that no content system is running.
  if (cache.empty() || !fs::is_directory(cache, error)) {
    Log::Info("bundle  chcheBundlePath is null");
    return "";
  }
  Log::Info("bundle Hash " + hash);
  Ergodic(cache.string(), hash);
  Log::Info("bundle  chcheBundlePath " + cacheBundlePath);
  // Has to leave the member empty: Ergodic takes any text in it as a find, so a leftover could end
  // the next search with the path of another bundle.
  return std::exchange(cacheBundlePath, std::string());
}

void XLuaManager::Ergodic(const std::string& path, const std::string& hash) {
  for (const fs::path& file : SortedEntries(path, false)) {
    const std::string full = file.string();
    Log::Info("bundle Ergodic " + full);
    // The whole path is tested, so a file named just "__data" matches when one of its parent
    // folders carries the hash.
    if (full.find(hash) != std::string::npos && full.find("__data") != std::string::npos) {
      cacheBundlePath = full;
      break;
    }
  }
  // A find, here or in a nested call, stops every level of the recursion, so later folders are not
  // listed.
  if (!cacheBundlePath.empty()) return;
  for (const fs::path& folder : SortedEntries(path, true)) {
    Ergodic(folder.string(), hash);
    if (!cacheBundlePath.empty()) return;
  }
}
