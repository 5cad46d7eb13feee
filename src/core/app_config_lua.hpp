/*
 * Declares the function that binds AppConfig for scripts; the registry is only forward-declared,
 * which spares includers the Lua headers.
 */
#pragma once

namespace lua {
class Registry;
}

void RegisterAppConfig(lua::Registry& registry);
