/*
 * Runs a script, keeps the table it returns and calls functions out of that table with the owning
 * component as first argument. The order is Run or RunAsset, then CopyVariables, then TakeHooks or
 * Member, then the calls; Release brings the binding back to empty. An unbound binding shows as
 * empty handles, on which the calls quietly do nothing. BindLogged walks the whole order for one
 * component and turns a failure into log lines.
 */
#include "scriptbound/script_binding.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/lua/private_environment.hpp"
#include "scriptbound/script_bound_services.hpp"
#include "scriptbound/script_values.hpp"

void ScriptBinding::Run(engine::Behaviour& owner, std::string_view text,
                        const std::string& chunkName) {
  Release();
  const auto& runtimeOf = ScriptBoundServices::Current().runtime;
  lua::Runtime* runtime = runtimeOf ? runtimeOf() : nullptr;
  if (runtime == nullptr || runtime->IsDisposed()) {
    throw std::runtime_error("there is no script runtime yet");
  }
  try {
    // The members are filled one by one as the steps succeed, the component's value before the
    // environment that is built around it, so the handler below has to undo a half-made binding.
    runtime_ = runtime;
    self_ = script_values::ComponentValue(*runtime, owner);
    env_ = lua::NewPrivateEnvironment(*runtime, self_);
    const auto results = runtime->DoString(text, chunkName, env_);
    // The count is tested first, so results[0] is not touched when the script returned nothing;
    // the message below repeats that care before naming the first type.
    if (results.size() != 1 || results[0].type() != lua::Value::Type::Table) {
      throw std::runtime_error(fmt::format(
          "the script must return one table; it returned {} value(s){}", results.size(),
          results.empty() ? "" : fmt::format(", the first a {}", results[0].TypeName())));
    }
    table_ = results[0].AsTable();
  } catch (...) {
    Release();
    throw;
  }
}

void ScriptBinding::RunAsset(engine::Behaviour& owner, const std::string& path,
                             const std::string& chunkName) {
  const auto& load = ScriptBoundServices::Current().loadLua;
  // The loader takes its path by non-const reference and may change it, so it gets a copy and the
  // error below still names the path as configured.
  std::string name = path;
  const auto text = load ? load(name) : std::nullopt;
  if (!text) {
    // Run, which would have dropped the earlier binding, is not reached on this path.
    Release();
    throw std::runtime_error("the script " + path + " could not be loaded");
  }
  Run(owner, *text, chunkName);
}

void ScriptBinding::CopyVariables(const std::vector<ScriptVariable>& variables,
                                  std::string_view prefix) const {
  for (const auto& variable : variables) {
    const std::string name = TrimmedName(variable.name);
    if (name.empty()) continue;
    // With the prefix "v_" a variable named " speed " is stored as "v_speed". Of two variables
    // with the same trimmed name the later one wins.
    table_.Set(std::string(prefix) + name,
               script_values::VariableValueOf(runtime(), variable.value));
  }
}

lua::Function ScriptBinding::Member(std::string_view name) const {
  const lua::Value value = table_.Get(name);
  // Nil passes this test and comes out as an empty function, which Call and CallWithEvent skip.
  if (!value.IsNil() && value.type() != lua::Value::Type::Function) {
    throw std::runtime_error(
        fmt::format("the script's {} is a {}, not a function", name, value.TypeName()));
  }
  return value.AsFunction();
}

void ScriptBinding::TakeHooks(std::initializer_list<Hook> hooks) {
  // A throw part of the way leaves the hooks taken so far in place; callers that catch it release
  // the binding.
  for (const Hook hook : hooks) hooks_[hook] = Member(kHookNames[hook]);
}

void ScriptBinding::Call(Hook hook) const { Call(hooks_[hook]); }

void ScriptBinding::Call(const lua::Function& function) const {
  if (function.IsValid()) function.Call(self_);
}

void ScriptBinding::CallWithEvent(const lua::Function& function,
                                  const engine::PointerEventData& eventData) const {
  if (function.IsValid()) script_values::CallWithEvent(function, self_, eventData);
}

lua::Runtime& ScriptBinding::runtime() const {
  // runtime_ is a plain pointer changed only by Run and Release, so the table's handle must be
  // valid as well before the pointer is used.
  if (runtime_ == nullptr || !table_.IsValid()) {
    throw std::runtime_error("the script's runtime is gone");
  }
  return *runtime_;
}

void ScriptBinding::Release() noexcept {
  for (auto& hook : hooks_) hook.Release();
  table_.Release();
  env_.Release();
  self_ = lua::Value();
  runtime_ = nullptr;
}

void BindLogged(ScriptBinding& binding, engine::Behaviour& owner, const std::string& path,
                const std::vector<ScriptVariable>& variables,
                std::initializer_list<ScriptBinding::Hook> hooks) {
  try {
    binding.RunAsset(owner, path,
                     fmt::format("{0}({1})", "LuaBehaviour", owner.gameObject().name()));
    binding.CopyVariables(variables, "");
    binding.TakeHooks(hooks);
  } catch (const std::exception& error) {
    // Emptied before logging, so later lifecycle calls find no hooks and do nothing.
    binding.Release();
    engine::Log::Error(owner.gameObject().name());
    engine::Log::Error(fmt::format("LuaBehaivour Initialize:{0}", error.what()));
  }
}
