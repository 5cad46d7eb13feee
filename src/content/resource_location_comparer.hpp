#pragma once

#include <cstddef>

#include "platform/assets/resource_location.hpp"

// Sameness of resource locations as the DLC check needs it: the same object, or two present
// locations with equal internal ids; a missing location equals only another missing one. Usable
// as both the hash and the equality of an unordered container of ResourceLocationPtr.
class IResourceLocationComparer {
 public:
  static bool Equals(const assets::ResourceLocation* x, const assets::ResourceLocation* y);
  // The internal id's text hash; 0 for a missing location or an empty id.
  static std::size_t GetHashCode(const assets::ResourceLocation* location);

  bool operator()(const assets::ResourceLocationPtr& x,
                  const assets::ResourceLocationPtr& y) const {
    return Equals(x.get(), y.get());
  }
  std::size_t operator()(const assets::ResourceLocationPtr& location) const {
    return GetHashCode(location.get());
  }
};
