#pragma once

namespace lua {
class Registry;
}

namespace assets {

// The content system's types scripts reach. AssetBundle needs the engine's Object bound first.
void RegisterAssetBundle(lua::Registry& registry);
void RegisterLoadHandle(lua::Registry& registry);
// Atlases as the loader hands them out: sprites by name.
void RegisterSpriteAtlas(lua::Registry& registry);
// std::vector<LoadHandle> as LoadHandleList, with the usual list operations; a list a script
// makes is shared, so the host can adopt it.
void RegisterLoadHandleList(lua::Registry& registry);

}  // namespace assets
