#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/assets/resource_locator.hpp"

namespace assets {

// A catalog text that is not a catalog this host can use; the message says what is wrong and
// where.
class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The catalog file format (JSON, one location per line):
//
//   {"catalogId":"pilewise","bundles":[
//   {"sha256":"<64 hex>","transport":"http","primaryKey":"<name>_<hash>.bundle",
//    "internalId":"https://…/<name>_<hash>.bundle","provider":"…","bundleName":"<name>",
//    "hash":"<32 hex>","size":N,"keys":[…]},
//   …],
//   "assets":[{"primaryKey":"<address>","internalId":"<address>","provider":"…",
//    "dependencies":["<bundle primary key>",…],"keys":[…]},…]}
//
// The members of a bundle entry come in that fixed order, and bundles come before assets with
// the host's two bundles first, so that a plain text search for a bundle name finds its own
// entry first; the 58 characters before the name then lie inside that entry and hold "http"
// (in "transport") exactly when the entry is remote. Nothing of the neighbouring entries falls
// within 51 characters after the name either.
class ContentCatalog {
 public:
  static constexpr std::size_t kMaxTextBytes = std::size_t{16} * 1024 * 1024;
  static constexpr std::size_t kMaxLocations = 200000;
  static constexpr std::size_t kMaxKeysPerLocation = 64;
  static constexpr std::size_t kMaxDependencies = 256;
  static constexpr std::size_t kMaxStringBytes = 2048;

  // Reads a catalog. Throws CatalogError for malformed JSON, missing or mistyped members, sizes
  // beyond the limits, a dependency on an unknown bundle, a repeated primary key, and bundle
  // names, hashes or internal ids that are not safe file names (they become cache folders).
  static std::shared_ptr<const ResourceLocator> Parse(std::string_view text);
  // Writes a locator in the format above. Throws CatalogError for a locator that Parse would
  // refuse.
  static std::string Write(const ResourceLocator& locator);
};

}  // namespace assets
