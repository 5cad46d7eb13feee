#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/lua/table.hpp"
#include "scriptbound/script_bound_behaviour.hpp"
#include "scriptbound/script_variable.hpp"

// Connects a scene object to its script: when created it runs the script of `scriptPath` in a
// private environment, keeps the table the script returns, copies `variables` into it and
// from then on calls the table's hooks ("awake", "enable", "disable", "start", "update",
// "__destroy", "destroy", "dismiss") with itself as the argument. A failed binding is logged
// and leaves it inert; a failure inside a hook reaches the engine and ends that one event.
//
// Subclasses may replace Initialize (to take further hooks after the base binding), Awake (to
// bind later, once the runtime exists) and extend OnDestroy.
class LuaBehaviour : public ScriptBoundBehaviour<engine::Behaviour> {
 public:
  std::string scriptPath;
  std::vector<ScriptVariable> variables;
  // The address of the object template this object was made from; released at destruction.
  std::string resPath;

  // Binds afresh (also after scriptPath changed). A failure is logged, not thrown.
  void Initialize() override;
  void SetResPath(const std::string& path) { resPath = path; }

  const lua::Table& scriptEnv() const noexcept { return binding_.env(); }

  void OnDestroy() override;
};
