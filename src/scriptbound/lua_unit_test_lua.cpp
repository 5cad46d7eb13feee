/*
 * Exposes LuaUnitTest to scripts, whose function arrives in Register as a host callback.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/lua_unit_test.hpp"
#include "scriptbound/scriptbound_lua.hpp"

void RegisterLuaUnitTest(lua::Registry& registry) {
  lua::ClassBinding<LuaUnitTest, engine::Behaviour>(registry, "LuaUnitTest")
      .Method("Register", &LuaUnitTest::Register);
}
