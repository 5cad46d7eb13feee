#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/routine.hpp"

class XLuaManager;

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

// The points where the script host calls into subsystems that are built on their own: the
// version check, the bundle path rule, the loading records, the template instantiation and the
// script-table readers of the SDK start-up and the advertising hub. Each starts as the stand-in
// described beside it; the subsystem that owns the real behaviour installs its own. Process-wide,
// main thread only.
struct HostServices {
  using Proceed = std::function<void()>;
  // Receives the application version and the code version the server named.
  using OutOfDate = std::function<void(const std::string& curVersioncode, int curHotfixcode)>;
  using Instantiated = std::function<void(engine::GameObject* instance)>;

  // The version check, run as a routine on the host. Stand-in: proceeds at once.
  std::function<engine::Routine(Proceed proceed, OutOfDate outOfDate)> versionCheck;
  // The file of the bundle whose name starts with `prefix`, or "" when there is none.
  // Stand-in: the one bundle of that prefix in `<content folder>/Android/`.
  std::function<std::string(const std::string& prefix)> bundlePath;
  // Instantiates the template at an address, then calls back (null: nothing was made).
  // Stand-in: reads the template document from the open bundles.
  std::function<void(XLuaManager& host, const std::string& address, Instantiated done)>
      instantiateAsync;
  // A sprite by address from the content system, or null. Stand-in: none (no content system).
  std::function<std::shared_ptr<engine::Sprite>(const std::string& address)> loadSprite;
  // Analytics: the loading record of a stage, and today's load count (BQReporter's own).
  std::function<void(int stage)> recordLoading;
  std::function<void()> countLoad;
  // Lets the SDK start-up and the advertising hub read their script tables, and the attribution
  // component bind to the new runtime. Stand-ins: none.
  std::function<void(XLuaManager& host)> bindAttribution;
  std::function<void(XLuaManager& host)> readScriptTables;

  // The opaque-colour copy render feature: its bake mode (true) or run-time mode (false), its
  // horizontal camera offset, and its bake-begin event. Stand-ins: none (the feature is not in
  // this build, so the calls are skipped).
  std::function<void(bool bake)> setOpaqueCopyBakeMode;
  std::function<void(float offsetX)> setOpaqueCopyOffsetX;
  std::function<void(std::function<void()> action)> addBakeBeginAction;
  std::function<void()> clearBakeBeginActions;

  // The services in use; starts with the stand-ins.
  static HostServices& Current();
  // The stand-ins, reading bundles from `contentFolder`.
  static HostServices StandIns(std::string contentFolder);
};
