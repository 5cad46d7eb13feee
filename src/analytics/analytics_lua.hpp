#pragma once

namespace lua {
class Registry;
}

// The analytics classes as scripts reach them: BQReporter with the form it posts (WWWForm; the
// routine its PostFormTask makes is a platform Routine); LogCollect with its skin (GUISkin).
void RegisterBQReporter(lua::Registry& registry);
void RegisterLogCollect(lua::Registry& registry);
