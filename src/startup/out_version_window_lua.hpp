#pragma once

namespace lua {
class Registry;
}

// Needs the engine's Behaviour bound first.
void RegisterOutVersionWindow(lua::Registry& registry);
