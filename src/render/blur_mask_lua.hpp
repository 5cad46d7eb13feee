/*
 * Declares the function that binds BlurMask into a script registry.
 */
#pragma once

namespace lua {
class Registry;
}

void RegisterBlurMask(lua::Registry& registry);
