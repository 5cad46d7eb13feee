/*
 * Exposes the loader's record containers to scripts, all in shared form so that script and loader
 * can hold the same one.
 */
#include "content/content_lua.hpp"
#include "content/loaded_objects.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/map_binding.hpp"

void RegisterLoaderContainers(lua::Registry& registry) {
  using lua::ListMaking;
  lua::BindList<LoadedObject, ListMaking::Shared>(registry, "ObjectList");
  lua::BindMap<std::string, LoadedObject, ListMaking::Shared>(registry, "ObjectMap");
  // Its values are shared ObjectLists, the type bound first above.
  lua::BindMap<std::string, std::shared_ptr<ObjectList>, ListMaking::Shared>(registry,
                                                                             "ObjectListMap");
  lua::BindMap<std::string, assets::LoadHandle, ListMaking::Shared>(registry, "LoadHandleMap");
}
