/*
 * Registers the list and dictionary types through which scripts handle the loader's bookkeeping
 * containers.
 */
#include "content/content_lua.hpp"
#include "content/loaded_objects.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/map_binding.hpp"

void RegisterLoaderContainers(lua::Registry& registry) {
  using lua::detail::ListMaking;
  lua::detail::BindList<LoadedObject, ListMaking::Shared>(registry, "ObjectList");
  lua::detail::BindMap<std::string, LoadedObject, ListMaking::Shared>(registry, "ObjectMap");
  // The values are shared pointers, so a list taken from this map is the one the map holds, not a
  // copy.
  lua::detail::BindMap<std::string, std::shared_ptr<ObjectList>, ListMaking::Shared>(
      registry, "ObjectListMap");
  lua::detail::BindMap<std::string, assets::LoadHandle, ListMaking::Shared>(registry,
                                                                            "LoadHandleMap");
}
