#include "scriptbound/lua_behaviour.hpp"

#include "scriptbound/script_bound_services.hpp"

void LuaBehaviour::Initialize() {
  BindLogged(binding_, *this, scriptPath, variables, ScriptBinding::kEveryHook);
}

// The handles and the template go even when a hook fails: the failure still reaches the
// engine, but nothing of the script outlives the component.
void LuaBehaviour::OnDestroy() {
  struct Cleanup {
    LuaBehaviour& self;
    ~Cleanup() {
      self.binding_.Release();
      ScriptBoundServices::ReleaseTemplate(self.resPath);
    }
  } cleanup{*this};
  binding_.Call(ScriptBinding::kPreDestroy);
  binding_.Call(ScriptBinding::kDestroy);
}
