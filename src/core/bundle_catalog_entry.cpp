/*
 * Cuts one bundle's file name, hash and remote flag out of the raw catalog text by position alone,
 * without parsing it. Find checks each length before it cuts, and reports failures as
 * CatalogEntryError.
 */
#include "core/bundle_catalog_entry.hpp"

#include <algorithm>

namespace {

constexpr std::string_view kExtension = ".bundle";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

BundleCatalogEntry BundleCatalogEntry::Find(std::string_view catalogText, std::string_view name) {
  // Searching for an empty name would match at position 0 and give a misleading "too close" error.
  if (name.empty()) throw CatalogEntryError("no bundle name to look for in the catalog");
  const std::string quoted = "\"" + std::string(name) + "\"";
  const std::size_t at = catalogText.find(name);
  if (at == std::string_view::npos) {
    throw CatalogEntryError("the catalog names no bundle " + quoted);
  }
  // Keeps the unsigned at - kWindowLead below from wrapping: position 57 is refused, 58 starts the
  // window at 0.
  if (at < kWindowLead) {
    throw CatalogEntryError("the catalog names the bundle " + quoted + " " + std::to_string(at) +
                            " characters from its start, too close to be an entry of it");
  }
  const std::size_t fileLength = name.size() + kHashLength + kExtension.size();
  // Compares what is left of the text; a 12-character name needs 12 + 32 + 7 = 51 characters.
  if (catalogText.size() - at < fileLength) {
    throw CatalogEntryError("the catalog ends inside the file name of the bundle " + quoted);
  }
  BundleCatalogEntry entry;
  entry.fileName = std::string(catalogText.substr(at, fileLength));
  entry.hash = std::string(catalogText.substr(at + name.size(), kHashLength));
  if (!std::all_of(entry.hash.begin(), entry.hash.end(), IsHexDigit) ||
      !entry.fileName.ends_with(kExtension)) {
    throw CatalogEntryError("the catalog's bundle " + quoted +
                            " is not followed by a 32-digit hash and \".bundle\"");
  }
  const std::string_view window = catalogText.substr(at - kWindowLead, name.size() + kWindowExtra);
  entry.remote = window.find("http") != std::string_view::npos;
  return entry;
}
