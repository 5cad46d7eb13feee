/*
 * Runs the registered action on each GUI pass until destruction drops it.
 */
#include "scriptbound/lua_unit_test.hpp"

#include "platform/engine/log.hpp"

void LuaUnitTest::OnGUI() {
  if (action_) action_();
}

void LuaUnitTest::OnDestroy() {
  engine::Log::Info("OnDestroy  LuaUnitTest");
  action_ = nullptr;
}
