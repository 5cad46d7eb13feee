#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

// One asset to pack: its address inside the bundle and the file that holds its bytes.
struct BundleEntry {
  std::string address;
  std::filesystem::path source;
};

struct WrittenBundle {
  std::filesystem::path path;
  std::size_t entries = 0;
  std::uintmax_t size = 0;
};

// Writes bundles whose file name is prefix + MD5 + ".bundle", where the MD5 is that of the
// finished bundle file's bytes (so `md5sum` of a bundle reproduces its name). The bytes depend
// only on the entries' addresses and contents: entries are sorted by address and stored with a
// fixed time stamp (1980-01-01 00:00) and fixed file attributes, so the same input always gives
// the same name.
class BundleWriter {
 public:
  // Writes the bundle into `folder` (created when missing) through a temporary file renamed
  // into place, then removes every other "<prefix>*.bundle" there, so exactly one bundle of the
  // prefix remains and no half-written file ever carries a bundle name. Throws BundleError for
  // an unsafe or repeated address, an unreadable or oversized source, or an unwritable folder.
  static WrittenBundle Write(const std::filesystem::path& folder, std::string_view prefix,
                             std::vector<BundleEntry> entries);
};

}  // namespace assets
