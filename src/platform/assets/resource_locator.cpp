/*
 * Builds the key index of a catalog once, in the constructor, and answers lookups from it. The
 * index and the full list share the same location objects.
 */
#include "platform/assets/resource_locator.hpp"

#include <utility>

namespace assets {

ResourceLocator::ResourceLocator(std::string id, std::vector<ResourceLocationPtr> locations)
    : id_(std::move(id)), locations_(std::move(locations)) {
  for (const auto& location : locations_) {
    for (const auto& key : location->keys) {
      // Comparing with the last entry is enough: all keys of one location are handled before the
      // next location, so a repeat can only sit at the end.
      auto& listed = byKey_[key];
      // A location that names one key twice is still listed once under it.
      if (listed.empty() || listed.back() != location) listed.push_back(location);
    }
  }
}

std::vector<std::string> ResourceLocator::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(byKey_.size());
  for (const auto& entry : byKey_) keys.push_back(entry.first);
  return keys;
}

// The reference points into this locator, or to a static empty list for an unknown key, so it must
// not be used after the locator is gone.
const std::vector<ResourceLocationPtr>& ResourceLocator::Locate(std::string_view key) const {
  static const std::vector<ResourceLocationPtr> kNone;
  const auto found = byKey_.find(key);
  return found == byKey_.end() ? kNone : found->second;
}

}  // namespace assets
