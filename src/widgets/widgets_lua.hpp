#pragma once

namespace lua {
class Registry;
}

// The script-visible classes of the interface widgets.
void RegisterDoTweenHelper(lua::Registry& registry);
void RegisterPageScroll(lua::Registry& registry);
void RegisterToast(lua::Registry& registry);
void RegisterMeshConbine(lua::Registry& registry);
// A component content adds by name; its two fields are open to scripts as well.
void RegisterRotate(lua::Registry& registry);
// Not among the members the game's scripts are promised; the coin's own scripts call it.
void RegisterCoinFly(lua::Registry& registry);
