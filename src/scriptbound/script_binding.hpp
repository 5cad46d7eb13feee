#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/pointer_event_data.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/table.hpp"
#include "platform/lua/value.hpp"
#include "scriptbound/script_variable.hpp"

namespace engine {
class Behaviour;
}

// What every script-bound component keeps of its script: the private environment the script
// ran in (its `target` the component), the table the script returned and the hooks taken from
// that table. Every handle into the runtime that the component holds lives here, so that
// Release lets go of all of them at once.
class ScriptBinding {
 public:
  enum Hook : std::size_t {
    kAwake,
    kEnable,
    kDisable,
    kStart,
    kUpdate,
    kPreDestroy,
    kDestroy,
    kDismiss
  };
  static constexpr std::size_t kHookCount = 8;
  // The members of the script's table the hooks are taken from, by Hook.
  static constexpr std::array<std::string_view, kHookCount> kHookNames{
      "awake", "enable", "disable", "start", "update", "__destroy", "destroy", "dismiss"};
  // Every hook, for the components whose scripts may have any of them.
  static constexpr std::initializer_list<Hook> kEveryHook{kAwake,  kEnable,     kDisable, kStart,
                                                          kUpdate, kPreDestroy, kDestroy, kDismiss};

  // Runs the script in a new private environment and keeps the table it returned; whatever
  // was bound before goes first. Throws when there is no runtime, when the script fails, or
  // when it does not return exactly one value that is a table; nothing is kept then.
  void Run(engine::Behaviour& owner, std::string_view text, const std::string& chunkName);
  // The same with the script of an asset name, from ScriptBoundServices::loadLua.
  void RunAsset(engine::Behaviour& owner, const std::string& path, const std::string& chunkName);

  // Stores each value under its trimmed name (after the prefix); blank names are skipped.
  void CopyVariables(const std::vector<ScriptVariable>& variables, std::string_view prefix) const;
  // Takes the hooks from the table; a member that is there but is not a function throws.
  void TakeHooks(std::initializer_list<Hook> hooks);
  // A function member of the table, empty when absent; throws when it is not a function.
  lua::Function Member(std::string_view name) const;

  // Calls the hook with the component, when the table has it. A script error throws.
  void Call(Hook hook) const;
  void Call(const lua::Function& function) const;
  void CallWithEvent(const lua::Function& function,
                     const engine::PointerEventData& eventData) const;

  bool IsBound() const noexcept { return table_.IsValid(); }
  const lua::Table& table() const noexcept { return table_; }
  const lua::Table& env() const noexcept { return env_; }
  const lua::Function& hook(Hook hook) const noexcept { return hooks_[hook]; }
  // The runtime the script ran in; throws when it is gone.
  lua::Runtime& runtime() const;

  void Release() noexcept;

 private:
  lua::Runtime* runtime_ = nullptr;
  lua::Table env_;
  lua::Table table_;
  lua::Value self_;
  std::array<lua::Function, kHookCount> hooks_;
};

// The binding of LuaBehaviour and LanguageContent: the script of `path` under the chunk name
// "LuaBehaviour(<object name>)", the variables under their names, then the hooks. A failure is
// caught and logged as two errors, the object's name and then "LuaBehaivour Initialize:" with
// the failure; the binding is left empty.
void BindLogged(ScriptBinding& binding, engine::Behaviour& owner, const std::string& path,
                const std::vector<ScriptVariable>& variables,
                std::initializer_list<ScriptBinding::Hook> hooks);
