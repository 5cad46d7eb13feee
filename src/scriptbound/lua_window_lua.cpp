/*
 * Exposes LuaWindow to scripts. Dismiss is bound twice, without and with a callback, because a
 * member pointer does not carry the default argument. The close callback and the script
 * environment stay on the host side; resPath can be set but not read.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/lua_window.hpp"
#include "scriptbound/scriptbound_lua.hpp"

void RegisterLuaWindow(lua::Registry& registry) {
  lua::ClassBinding<LuaWindow, engine::Behaviour>(registry, "LuaWindow")
      .Method("GetMetatable", [](const LuaWindow& self) { return self.GetMetatable(); })
      .Method("SetResPath", &LuaWindow::SetResPath)
      .Method("Dismiss", [](LuaWindow& self) { self.Dismiss(); })
      .Method("Dismiss", [](LuaWindow& self,
                            std::function<void()> callback) { self.Dismiss(std::move(callback)); })
      .Field("mAnimator", &LuaWindow::mAnimator)
      .Field("openAnimator", &LuaWindow::openAnimator)
      .Field("closeAnimator", &LuaWindow::closeAnimator)
      .Field("scriptPath", &LuaWindow::scriptPath)
      .Field("variables", &LuaWindow::variables);
}
