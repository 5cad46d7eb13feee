#pragma once

#include <string>
#include <vector>

#include "platform/assets/resource_location.hpp"

namespace content_testing {

// A 32-digit hash made of one repeated hexadecimal digit.
std::string Hash(char digit);

// A bundle location as a catalog lists it: packaged, or a download from `base`.
assets::ResourceLocationPtr BundleLocation(const std::string& name, const std::string& hash,
                                           const std::string& base = "",
                                           const std::string& sha256 = std::string(64, '0'),
                                           std::uint64_t size = 10);
// An asset location depending on bundles.
assets::ResourceLocationPtr AssetLocation(const std::string& address,
                                          std::vector<assets::ResourceLocationPtr> bundles);

// The catalog text of the locations, as the content system writes it.
std::string CatalogText(const std::vector<assets::ResourceLocationPtr>& locations);

}  // namespace content_testing
