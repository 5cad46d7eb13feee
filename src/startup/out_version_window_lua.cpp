/*
 * Binds OutVersionWindow to Lua as a kind of engine::Behaviour, so that scripts can call
 * SetContent and reach the version text, hotfix code and failure flag by name.
 */
#include "startup/out_version_window_lua.hpp"

#include "platform/lua/class_binding.hpp"
#include "startup/out_version_window.hpp"

void RegisterOutVersionWindow(lua::Registry& registry) {
  lua::ClassBinding<OutVersionWindow, engine::Behaviour>(registry, "OutVersionWindow")
      .Method("SetContent", &OutVersionWindow::SetContent)
      .Property("versionText", &OutVersionWindow::versionText)
      .Property("hotfixCode", &OutVersionWindow::hotfixCode)
      .Property("isHotfixFailure", &OutVersionWindow::isHotfixFailure);
}
