#pragma once

namespace lua {
class Registry;
}

// The analytics classes as scripts reach them: BQReporter with the form it posts (WWWForm) and
// the routine its PostFormTask makes (IEnumerator, opaque); LogCollect with its skin (GUISkin).
void RegisterBQReporter(lua::Registry& registry);
void RegisterLogCollect(lua::Registry& registry);
