// The host's bundle entries cut from catalog text (downloaded catalogs are outside bytes): any
// text gives an entry that names the bundle and a safe file name, or a CatalogEntryError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/bundle_catalog_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view name : {"luascripts_assets_all_", "datas_assets_all_"}) {
    try {
      const auto entry = BundleCatalogEntry::Find(text, name);
      if (!entry.fileName.starts_with(name) || !entry.fileName.ends_with(".bundle") ||
          entry.fileName.find('/') != std::string::npos ||
          entry.hash.size() != BundleCatalogEntry::kHashLength) {
        std::abort();
      }
    } catch (const CatalogEntryError&) {
    }
  }
  return 0;
}
