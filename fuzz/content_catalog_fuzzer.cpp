// Content catalogs (downloaded from the content server): any bytes are read or refused with a
// CatalogError; what the writer makes of a catalog that reads must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/content_catalog.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::shared_ptr<const assets::ResourceLocator> locator;
  try {
    locator = assets::ContentCatalog::Parse({reinterpret_cast<const char*>(data), size});
  } catch (const assets::CatalogError&) {
    return 0;
  }
  std::string written;
  try {
    written = assets::ContentCatalog::Write(*locator);
  } catch (const assets::CatalogError&) {
    return 0;  // the writer may refuse what the host's path rule could not use
  }
  try {
    static_cast<void>(assets::ContentCatalog::Parse(written));
  } catch (const assets::CatalogError&) {
    std::abort();
  }
  return 0;
}
