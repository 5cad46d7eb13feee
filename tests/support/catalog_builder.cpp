/*
 * Builds catalog entries by hand and turns them into catalog text. Bundle locations come first,
 * because an asset location takes them as its dependencies; CatalogText then passes the whole list
 * through the content system's own writer.
 */
#include "support/catalog_builder.hpp"

#include "platform/assets/content_catalog.hpp"
#include "platform/assets/resource_locator.hpp"

namespace content_testing {

std::string Hash(char digit) {
  // Parentheses, not braces: braces would make a string of two characters.
  std::string hash(32, digit);
  return hash;
}

assets::ResourceLocationPtr BundleLocation(const std::string& name, const std::string& hash,
                                           const std::string& base, const std::string& sha256,
                                           std::uint64_t size) {
  auto location = std::make_shared<assets::ResourceLocation>();
  // Name "ui" and hash "ab12" give "ui_ab12.bundle". With base "b/" the internalId is
  // "b/ui_ab12.bundle": no slash is put in between, so the base must end in its own.
  location->primaryKey = name + "_" + hash + ".bundle";
  location->internalId =
      base.empty() ? std::string(assets::kPackagedContentToken) + "/Android/" + location->primaryKey
                   : base + location->primaryKey;
  location->providerId = assets::kBundleProvider;
  location->keys = {location->primaryKey};
  location->data = assets::BundleRequest{name, hash, size, sha256};
  return location;
}

assets::ResourceLocationPtr AssetLocation(const std::string& address,
                                          std::vector<assets::ResourceLocationPtr> bundles) {
  auto location = std::make_shared<assets::ResourceLocation>();
  location->primaryKey = address;
  location->internalId = address;
  location->providerId = assets::kAssetProvider;
  location->keys = {address};
  location->dependencies = std::move(bundles);
  return location;
}

std::string CatalogText(const std::vector<assets::ResourceLocationPtr>& locations) {
  return assets::ContentCatalog::Write(assets::ResourceLocator("pilewise", locations));
}

}  // namespace content_testing
