/*
 * Packs files into a zip archive and names the result after its own bytes. Addresses and sources
 * are checked before the disk is changed; then the archive is built under a temporary name,
 * hashed, renamed, and older bundles of the same prefix are removed. This order keeps the previous
 * bundle in place if building or hashing fails. The failure paths try to delete the temporary file
 * before the error leaves Write.
 */
#include "platform/assets/bundle_writer.hpp"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/bundle_error.hpp"
#include "platform/assets/content_hash.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

// 1980-01-01 00:00 in MS-DOS form, the earliest time a zip entry can carry; set as DOS fields
// directly so the local time zone cannot change the bytes.
constexpr zip_uint16_t kDosDate = (1U << 5U) | 1U;
constexpr zip_uint16_t kDosTime = 0;
// A plain readable file (-rw-r--r--), whatever the source file's mode.
constexpr zip_uint32_t kFileAttributes = 0100644U << 16U;

// Sorts the entries in place, which fixes their order in the archive and also puts equal addresses
// side by side. Comparing neighbours is then enough to find repeats: b, a, b becomes a, b, b.
void CheckEntries(std::vector<BundleEntry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const BundleEntry& a, const BundleEntry& b) { return a.address < b.address; });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BundleEntry& entry = entries[i];
    if (!AssetBundle::IsSafeAddress(entry.address)) {
      throw BundleError("unsafe asset address: \"" + entry.address + "\"");
    }
    if (i > 0 && entries[i - 1].address == entry.address) {
      throw BundleError("asset address given twice: " + entry.address);
    }
    std::error_code error;
    // Also fails for a missing file or a directory, so these are reported before an archive is
    // begun.
    const auto size = fs::file_size(entry.source, error);
    if (error) throw BundleError("cannot read " + entry.source.string() + ": " + error.message());
    if (size > AssetBundle::kMaxEntrySize) {
      throw BundleError(entry.source.string() + " has " + std::to_string(size) +
                        " bytes, more than a bundle entry may hold");
    }
  }
}

// libzip removes an archive left without entries, so the empty archive (the end record
// alone) is written by hand.
void WriteEmptyArchive(const fs::path& path) {
  // The initializer sets 4 bytes and zeroes the other 18, so the entry counts, sizes and comment
  // length all read 0.
  const std::array<char, 22> endRecord{'P', 'K', 5, 6};
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(endRecord.data(), endRecord.size());
  // Flushing brings a failed write to light here; the destructor would swallow it.
  if (!file.flush()) throw BundleError("cannot write bundle file " + path.string());
}

void WriteArchive(const fs::path& path, const std::vector<BundleEntry>& entries) {
  int code = ZIP_ER_OK;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    // There is no archive to ask for the error text yet, so it is built from the code alone.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw BundleError("cannot create bundle file " + path.string() + ": " + text);
  }
  // Copies the message before zip_discard frees the archive that owns it. The lambda always
  // throws, so the code after a call to it can rely on the step having succeeded.
  auto fail = [&](const std::string& what) {
    const std::string text = what + ": " + zip_strerror(archive);
    zip_discard(archive);
    throw BundleError(text);
  };
  for (const BundleEntry& entry : entries) {
    // Only names the source: libzip reads and compresses the bytes in zip_close, so the source
    // files must stay in place until then. The arguments 0 and -1 select the whole file.
    zip_source_t* source = zip_source_file(archive, entry.source.c_str(), 0, -1);
    if (source == nullptr) fail("cannot read " + entry.source.string());
    const zip_int64_t added =
        zip_file_add(archive, entry.address.c_str(), source, ZIP_FL_ENC_UTF_8);
    // The archive takes over the source only when the add succeeds, so after a failure it has to
    // be freed here.
    if (added < 0) {
      zip_source_free(source);
      fail("cannot add " + entry.address);
    }
    const auto index = static_cast<zip_uint64_t>(added);
    if (zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(archive, index, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, kFileAttributes) != 0) {
      fail("cannot set up entry " + entry.address);
    }
  }
  // A failed zip_close leaves the archive open, which is why fail can still read its error and
  // discard it.
  if (zip_close(archive) != 0) fail("cannot write bundle file " + path.string());
}

// "<prefix><32 hex digits>.bundle": exactly the files this writer names, so that writing
// "dlc_a_" never removes a bundle of "dlc_a_b_".
bool IsVersionOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".bundle")) return false;
  // For prefix "dlc_a_", a file of "dlc_a_b_" leaves "b_" plus 32 digits, 34 characters, and is
  // rejected. If prefix and ending overlap, the length wraps around to a huge value, substr
  // returns the short remainder, and the size test rejects that too.
  const std::string_view hash = name.substr(prefix.size(), name.size() - prefix.size() - 7);
  return hash.size() == 32 && std::all_of(hash.begin(), hash.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Collects the paths first and deletes afterwards, because changing a folder during iteration
// leaves it unspecified what the iterator still sees. `keep` must be built from the same `folder`,
// since paths are compared as written.
void RemoveOtherBundles(const fs::path& folder, std::string_view prefix, const fs::path& keep) {
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (IsVersionOf(name, prefix) && entry.path() != keep) {
      stale.push_back(entry.path());
    }
  }
  for (const auto& path : stale) {
    std::error_code error;
    fs::remove(path, error);
    if (error)
      throw BundleError("cannot remove old bundle " + path.string() + ": " + error.message());
  }
}

}  // namespace

WrittenBundle BundleWriter::Write(const fs::path& folder, std::string_view prefix,
                                  std::vector<BundleEntry> entries) {
  // Works on Write's own copy of the list, so the sorting does not reach the caller.
  CheckEntries(entries);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw BundleError("cannot create folder " + folder.string() + ": " + error.message());

  // Starts with a dot, so it never matches a bundle name while it is being written.
  const fs::path partial =
      folder / ("." + std::string(prefix) + std::to_string(::getpid()) + ".partial");
  try {
    if (entries.empty()) {
      WriteEmptyArchive(partial);
    } else {
      WriteArchive(partial, entries);
    }
    // The hash is taken after the archive is closed, so it covers the finished bytes.
    const fs::path target = folder / (std::string(prefix) + Md5HexOfFile(partial) + ".bundle");
    // Stays within one folder, so the bundle appears in one step. Packing the same input again
    // replaces the file of the same name.
    fs::rename(partial, target);
    RemoveOtherBundles(folder, prefix, target);
    return WrittenBundle{target, entries.size(), fs::file_size(target)};
  } catch (const fs::filesystem_error& failure) {
    // Uses the error code form so that cleanup cannot throw over the first failure. Once the
    // rename has happened there is nothing left under this name, and the new bundle stays.
    fs::remove(partial, error);
    throw BundleError("cannot write bundle into " + folder.string() + ": " + failure.what());
  } catch (...) {
    fs::remove(partial, error);
    throw;
  }
}

}  // namespace assets
