/*
 * Reads assets out of a zip archive that stays open until the bundle is unloaded or destroyed.
 * Loading builds a map from entry name to archive index and refuses the whole archive if one name
 * is unsafe; later lookups go through that map. The text, byte and texture loaders share one read
 * path, which bounds the size before allocating and checks the data after reading. Unloading
 * closes the archive and empties the map, so later lookups miss before they reach the closed
 * handle.
 */
#include "platform/assets/asset_bundle.hpp"

#include <zip.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

namespace assets {
namespace {

using ArchiveEntries = std::map<std::string, std::uint64_t, std::less<>>;

// The text from zip_error_strerror belongs to the error object, so it is copied before
// zip_error_fini frees it.
std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Codes without a case of their own fall to the default, which carries libzip's own description.
[[noreturn]] void ThrowOpenError(const std::filesystem::path& path, int code) {
  const std::string file = path.string();
  switch (code) {
    case ZIP_ER_NOENT:
      throw BundleError("bundle file not found: " + file);
    case ZIP_ER_NOZIP:
      throw BundleError("not a zip archive: " + file);
    case ZIP_ER_INCONS:
      throw BundleError("damaged zip archive: " + file + " (" + ZipErrorText(code) + ")");
    default:
      throw BundleError("cannot read bundle " + file + ": " + ZipErrorText(code));
  }
}

// Reads the archive's entry table, refusing any entry whose name could escape as a path.
ArchiveEntries ReadEntries(zip_t* archive, const std::filesystem::path& path) {
  ArchiveEntries entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(archive, index, 0);
    if (raw == nullptr) {
      throw BundleError("cannot read entry names of bundle " + path.string() + ": " +
                        zip_strerror(archive));
    }
    std::string_view name = raw;
    // A directory entry ends in a slash, which the address check would see as an empty last
    // segment. "Assets/Lua/" is therefore checked as "Assets/Lua", while a bare "/" becomes empty
    // and is refused.
    const bool directory = !name.empty() && name.back() == '/';
    if (directory) name.remove_suffix(1);
    if (!AssetBundle::IsSafeAddress(name)) {
      throw BundleError("bundle " + path.string() + " holds an unsafe entry name: \"" +
                        std::string(raw) + "\"");
    }
    // Directories are checked but not listed. If two entries share a name, emplace keeps the first
    // index.
    if (!directory) entries.emplace(std::string(name), index);
  }
  return entries;
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
  // With an error_code these checks return false on a file system error instead of throwing
  // filesystem_error, so callers get a BundleError.
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) ThrowOpenError(path, ZIP_ER_NOENT);
  if (!std::filesystem::is_regular_file(path, ignored)) {
    throw BundleError("bundle path is not a file: " + path.string());
  }
  int code = ZIP_ER_OK;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) ThrowOpenError(path, code);
  try {
    auto entries = ReadEntries(archive, path);
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle(archive, std::move(entries)));
    bundle->set_name(path.filename().string());
    return bundle;
  } catch (...) {
    zip_discard(archive);
    throw;
  }
}

bool AssetBundle::IsSafeAddress(std::string_view address) {
  if (address.empty() || address.front() == '/') return false;
  const bool hasForbidden = std::any_of(address.begin(), address.end(), [](char c) {
    // The cast matters where char is signed: bytes above 0x7F, as in UTF-8 names, would compare as
    // negative and be refused as control characters.
    return c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20U;
  });
  if (hasForbidden) return false;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so the trailing slash in "a/" yields an empty
  // segment and is refused. For "a/b" the segments start at 0 and 2, then start becomes 4 and the
  // loop ends.
  while (start <= address.size()) {
    const std::size_t end = std::min(address.find('/', start), address.size());
    const std::string_view segment = address.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

// Takes ownership of the open archive handle.
AssetBundle::AssetBundle(zip* archive, std::map<std::string, std::uint64_t, std::less<>> entries)
    : archive_(archive), entries_(std::move(entries)) {}

AssetBundle::~AssetBundle() {
  if (archive_ != nullptr) zip_discard(archive_);
}

// The transparent std::less<> compares the view with the keys directly, so a lookup builds no
// temporary string.
std::optional<std::uint64_t> AssetBundle::Find(std::string_view address) const {
  const auto found = entries_.find(address);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

bool AssetBundle::Contains(std::string_view address) const { return Find(address).has_value(); }

// None means only that the address is not listed; once it is found, each failure throws.
template <class Buffer>
std::optional<Buffer> AssetBundle::Read(std::string_view address) const {
  const auto index = Find(address);
  if (!index) return std::nullopt;
  // Made only for an error message, so a read costs no text of its own.
  const auto where = [&] { return "asset " + std::string(address) + " of bundle " + name(); };

  zip_stat_t stat;
  zip_stat_init(&stat);
  // libzip flags in valid which fields it filled, so without the size bit stat.size means nothing.
  if (zip_stat_index(archive_, *index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
    throw BundleError("cannot read the size of " + where());
  }
  if (stat.size > kMaxEntrySize) {
    throw BundleError(where() + " claims " + std::to_string(stat.size) +
                      " bytes, more than the limit of " + std::to_string(kMaxEntrySize));
  }
  // The deleter closes the entry on each way out, including the throws below, and is not run for a
  // null pointer.
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive_, *index, 0),
                                                          &zip_fclose);
  if (file == nullptr) throw BundleError("cannot open " + where() + ": " + zip_strerror(archive_));

  Buffer buffer(static_cast<std::size_t>(stat.size), '\0');
  std::size_t filled = 0;
  // zip_fread may give fewer bytes than asked, so reading continues from what is filled. Zero or
  // an error stops the loop and is judged below.
  while (filled < buffer.size()) {
    const zip_int64_t got = zip_fread(file.get(), buffer.data() + filled, buffer.size() - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Reading past the end makes libzip verify the checksum and shows data beyond the claim.
  char extra = 0;
  const zip_int64_t tail = zip_fread(file.get(), &extra, 1);
  // A good entry fills the buffer and then reads exactly 0 more. With 100 bytes claimed, ending at
  // 80 or finding a 101st is a size mismatch; a negative tail gives libzip's own error text.
  if (filled != buffer.size() || tail != 0) {
    const std::string reason = tail < 0 ? zip_file_strerror(file.get()) : "size mismatch";
    throw BundleError("corrupt data in " + where() + ": " + reason);
  }
  return buffer;
}

std::optional<std::string> AssetBundle::LoadText(std::string_view address) const {
  return Read<std::string>(address);
}

std::optional<std::vector<std::uint8_t>> AssetBundle::LoadBytes(std::string_view address) const {
  return Read<std::vector<std::uint8_t>>(address);
}

// An absent entry and one that does not decode both give null, while damaged data throws from the
// read.
std::shared_ptr<engine::Texture2D> AssetBundle::LoadTexture(std::string_view address) {
  const auto bytes = LoadBytes(address);
  if (!bytes) return nullptr;
  auto texture = std::make_shared<engine::Texture2D>(0, 0);
  if (!texture->LoadImage(*bytes)) return nullptr;
  texture->set_name(std::filesystem::path(address).stem().string());
  // The bundle keeps its own reference so that Unload can release the texture. Nothing is looked
  // up here first: loading the same address twice decodes twice and adds two textures.
  loaded_.push_back(texture);
  return texture;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& entry : entries_) names.push_back(entry.first);
  return names;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (archive_ != nullptr) zip_discard(archive_);
  // The null keeps a second Unload, and the destructor, from discarding the archive again.
  archive_ = nullptr;
  entries_.clear();
  if (unloadAllLoadedObjects) {
    for (const auto& texture : loaded_) texture->Release();
  }
  loaded_.clear();
  MarkDestroyed();
}

}  // namespace assets
