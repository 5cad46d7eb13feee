#pragma once

namespace lua {
class Registry;
}

// The version check as scripts reach it: CheckHotfix's static routines and helpers, with the
// answer record (ServerHotFixConfig, its HotfixcodeList entries and their list,
// HotfixcodeListList) and the comparison's values (VersionCompareType). The routines are
// platform Routine values, started with a behaviour's StartCoroutine.
void RegisterCheckHotfix(lua::Registry& registry);
