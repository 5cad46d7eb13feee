#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A host bundle's entry as the script host reads it out of the raw catalog text: it opens its
// two bundles from their files before the content system runs, so it cuts the entry out of the
// text instead of parsing the catalog.
struct BundleCatalogEntry {
  // The bundle's name is followed by its 32-character hash and ".bundle".
  static constexpr std::size_t kHashLength = 32;
  // The text around the name that is searched for "http": from 58 characters before the name to
  // 51 characters after its start plus its length.
  static constexpr std::size_t kWindowLead = 58;
  static constexpr std::size_t kWindowExtra = 109;

  std::string fileName;  // name + hash + ".bundle"
  std::string hash;
  bool remote = false;  // the window holds "http": the entry points at a download

  // The entry of the first occurrence of `name`. Throws CatalogEntryError when the name is not
  // in the text, lies closer than 58 characters to its start, or is not followed by a
  // hexadecimal hash and ".bundle" (what follows would otherwise become part of a file path).
  // A window that would run past the end of the text ends with it.
  static BundleCatalogEntry Find(std::string_view catalogText, std::string_view name);
};

class CatalogEntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
