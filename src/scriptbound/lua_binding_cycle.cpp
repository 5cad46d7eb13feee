#include "scriptbound/lua_binding_cycle.hpp"

#include <utility>

// Taken before the call: a script callback holds its runtime, and a component that goes must
// not keep it.
void LuaBindingCycle::OnDestroy() {
  if (auto action = std::exchange(OnRemove, nullptr)) action();
}
