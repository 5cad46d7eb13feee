#pragma once

namespace lua {
class Registry;
}

// The script-visible classes of the interface widgets.
void RegisterMeshConbine(lua::Registry& registry);
