#include <string>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/assets_lua.hpp"
#include "platform/lua/class_binding.hpp"

namespace assets {

// Script handles share the bundle with the host; an unloaded bundle reads as absent (IsNull).
// name is read-only here: it is the bundle file's name.
void RegisterAssetBundle(lua::Registry& registry) {
  lua::ClassBinding<AssetBundle, engine::Object>(registry, "AssetBundle")
      .Property("name", &AssetBundle::name)
      .Method("Contains", &AssetBundle::Contains)
      .Method("LoadText", &AssetBundle::LoadText)
      .Method("GetAllAssetNames",
              [](const AssetBundle& bundle) {
                return lua::TableOf<std::string>{bundle.GetAllAssetNames()};
              })
      .Method("Unload", &AssetBundle::Unload);
}

}  // namespace assets
