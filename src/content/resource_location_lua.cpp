/*
 * Lets scripts inspect resource locations through getters alone and pass them around in lists.
 * With no setters bound, a location made by a script keeps its default values.
 */
#include "content/content_lua.hpp"
#include "platform/assets/resource_location.hpp"
#include "platform/lua/list_binding.hpp"

// Locations are immutable and shared: scripts get read-only views that share them.
void RegisterResourceLocation(lua::Registry& registry) {
  using Location = assets::ResourceLocation;
  using LocationList = std::vector<assets::ResourceLocationPtr>;
  lua::ClassBinding<Location>(registry, "ResourceLocation")
      .Factory([] { return std::make_shared<Location>(); })
      .Property("PrimaryKey", [](const Location& location) { return location.primaryKey; })
      .Property("InternalId", [](const Location& location) { return location.internalId; })
      .Property("ProviderId", [](const Location& location) { return location.providerId; })
      .Property("HasDependencies",
                [](const Location& location) { return !location.dependencies.empty(); })
      .Property("Dependencies", [](const Location& location) {
        // The vector is copied, so a script that edits the returned list leaves the location's own
        // dependencies unchanged; the elements still point to the same shared locations.
        return std::make_shared<LocationList>(location.dependencies);
      });
  lua::BindList<assets::ResourceLocationPtr, lua::ListMaking::Shared>(registry,
                                                                      "ResourceLocationList");
}
