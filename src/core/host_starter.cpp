/*
 * Runs Init on the script host if one is found and otherwise does nothing, never making a host.
 */
#include "core/host_starter.hpp"

#include "core/xlua_manager.hpp"

void HostStarter::Start() {
  if (XLuaManager* host = XLuaManager::FindInstance()) host->Init();
}
