#pragma once

namespace lua {
class Registry;
}

// The level generator's classes as scripts reach them: StrictGenerateNewForLua, and
// RandomManager with the generators it hands out (System.Random).
void RegisterStrictGenerateNewForLua(lua::Registry& registry);
void RegisterRandomManager(lua::Registry& registry);
