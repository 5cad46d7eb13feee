#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/resource_location.hpp"

namespace assets {

// A catalog in memory: every key it knows and the locations listed under each, in catalog
// order. Immutable and shared; an update replaces a locator by a new one with the same id.
class ResourceLocator {
 public:
  ResourceLocator(std::string id, std::vector<ResourceLocationPtr> locations);

  const std::string& LocatorId() const noexcept { return id_; }
  // Every key, sorted.
  std::vector<std::string> Keys() const;
  // The locations listed under `key`, in catalog order; empty when the key is unknown.
  const std::vector<ResourceLocationPtr>& Locate(std::string_view key) const;
  // Every location of the catalog, bundles first, in catalog order.
  const std::vector<ResourceLocationPtr>& AllLocations() const noexcept { return locations_; }

 private:
  std::string id_;
  std::vector<ResourceLocationPtr> locations_;
  std::map<std::string, std::vector<ResourceLocationPtr>, std::less<>> byKey_;
};

}  // namespace assets
