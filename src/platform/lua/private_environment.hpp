#pragma once

#include "platform/lua/table.hpp"
#include "platform/lua/value.hpp"

namespace lua {

class Runtime;

// The environment one script file runs in (as the _ENV of Runtime::DoString): a new table whose
// metatable's __index is the runtime's global table, so names it lacks read through to the
// globals while its assignments stay its own, and whose member "target" is the script's owner.
// Only the environment comes back held; the metatable lives on as its metatable alone, so a
// script that replaces it leaves nothing behind in the host. Throws Error once the runtime is
// disposed.
Table NewPrivateEnvironment(const Runtime& runtime, const Value& target);

}  // namespace lua
