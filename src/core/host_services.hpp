#pragma once

#include <functional>
#include <string>

#include "platform/engine/routine.hpp"

class XLuaManager;
namespace engine {
class Behaviour;
}

// The points where the script host calls into subsystems that are built above it: the version
// check and its out-of-date window, the loading records and the script-table readers of the SDK
// start-up and the advertising hub. Each starts as the stand-in described beside it; the
// application installs the subsystems' own. Process-wide, main thread only.
struct HostServices {
  using Proceed = std::function<void()>;
  // Receives the application version and the code version the server named.
  using OutOfDate = std::function<void(const std::string& curVersioncode, int curHotfixcode)>;

  // The version check, run as a routine on the host. Stand-in: proceeds at once.
  std::function<engine::Routine(Proceed proceed, OutOfDate outOfDate)> versionCheck;
  // Fills the host's out-of-date window (the startup flow's own) with what the version check
  // found. Stand-in: none.
  std::function<void(engine::Behaviour& window, const std::string& curVersioncode,
                     int curHotfixcode)>
      showOutOfDate;
  // Analytics: the loading record of a stage, and today's load count. Stand-ins: none.
  std::function<void(int stage)> recordLoading;
  std::function<void()> countLoad;
  // Lets the SDK start-up and the advertising hub read their script tables, and the attribution
  // component bind to the new runtime. Stand-ins: none.
  std::function<void(XLuaManager& host)> bindAttribution;
  std::function<void(XLuaManager& host)> readScriptTables;

  // The opaque-colour copy render feature: its bake mode (true) or run-time mode (false), its
  // horizontal camera offset, and its bake-begin event. Stand-ins: none (without them the calls
  // are skipped); the application wires them to the feature.
  std::function<void(bool bake)> setOpaqueCopyBakeMode;
  std::function<void(float offsetX)> setOpaqueCopyOffsetX;
  std::function<void(std::function<void()> action)> addBakeBeginAction;
  std::function<void()> clearBakeBeginActions;

  // The services in use; starts with the stand-ins.
  static HostServices& Current();
  static HostServices StandIns();
};
