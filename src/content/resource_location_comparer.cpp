/*
 * Compares and hashes resource locations by internal id alone, ignoring their other fields.
 */
#include "content/resource_location_comparer.hpp"

#include <functional>
#include <string>

bool IResourceLocationComparer::Equals(const assets::ResourceLocation* x,
                                       const assets::ResourceLocation* y) {
  if (x == y) return true;
  if (x == nullptr || y == nullptr) return false;
  return x->internalId == y->internalId;
}

std::size_t IResourceLocationComparer::GetHashCode(const assets::ResourceLocation* location) {
  // An empty id shares the hash 0 with a missing location, but Equals still tells them apart.
  if (location == nullptr || location->internalId.empty()) return 0;
  return std::hash<std::string>{}(location->internalId);
}
