/*
 * Tells bundles that need a download from packaged ones and assets.
 */
#include "platform/assets/resource_location.hpp"

namespace assets {

bool ResourceLocation::IsRemoteBundle() const {
  return data.has_value() && internalId.starts_with("http");
}

}  // namespace assets
