#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/binding_index.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/reference.hpp"
#include "platform/lua/runtime_options.hpp"
#include "platform/lua/table.hpp"
#include "platform/lua/value.hpp"

struct lua_State;

namespace lua {

class Registry;

namespace detail {
struct RuntimeData;
}

// One Lua 5.4 state with the standard libraries cut down to a sandbox for downloaded code (see
// RuntimeOptions and RestrictLibraries), `print` sent to engine::Log::Info, Lua warnings sent
// to engine::Log::Warning, and the binding registry of the host's classes. Everything it offers
// runs on the thread that made it. Every call into Lua is a protected call that throws Error on
// failure, also when the call runs past the time limit or the memory limit; after Dispose every
// operation throws Error, and references still held anywhere become inert (releasing them does
// nothing).
class Runtime {
 public:
  using Binder = void (*)(Registry&);
  // Receives the module name given to require and may rewrite it in place: the rewritten name
  // is the chunk name of the module, so its errors and tracebacks name it. Returns the chunk's
  // text, or nothing when this loader does not have the module.
  using Loader = std::function<std::optional<std::string>(std::string& moduleName)>;

  // Slots at the bottom of the main thread's stack that the runtime keeps for itself (the
  // message handler of host calls): an idle runtime's stack holds exactly these.
  static constexpr int kReservedStack = 1;

  Runtime();
  // Runs each binder on the fresh registry, in order, before any script can run.
  explicit Runtime(std::span<const Binder> binders);
  // Binds each class of the index on first use (see Registry::SetIndex), so that creating a
  // runtime costs the same whatever the size of the surface. The index must outlive it.
  explicit Runtime(std::span<const Binding> index);
  // The same under the sandbox's limits and data folder.
  explicit Runtime(RuntimeOptions options, std::span<const Binder> binders = {});
  Runtime(RuntimeOptions options, std::span<const Binding> index);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Closes the state (finalising every script-owned host object). Idempotent.
  void Dispose() noexcept;
  bool IsDisposed() const noexcept;

  // Loaders are asked in the order added, before the standard package searchers.
  void AddLoader(Loader loader);

  // Compiles chunk (text only, never precompiled bytecode) under chunkName and runs it, in env
  // when given (as its _ENV) or else in the globals. Returns every result.
  std::vector<Value> DoString(std::string_view chunk, std::string_view chunkName);
  std::vector<Value> DoString(std::string_view chunk, std::string_view chunkName, const Table& env);

  Table Globals() const;
  Table NewTable() const;
  Value GetGlobal(std::string_view name) const;
  void SetGlobal(std::string_view name, const Value& value) const;

  // The per-frame step: one incremental collector step. A failing finaliser does not stop it:
  // Lua turns that into a warning, which reaches the log.
  void Tick();

  // Stops every call from the host into a script under way at this moment, in every runtime of
  // the process, with a script error (SIGINT and SIGTERM handlers call it). Async-signal-safe.
  static void InterruptRunningCalls() noexcept;

  Registry& registry();
  // For code that talks to the Lua C API; null once disposed.
  lua_State* state() const noexcept;

 private:
  Runtime(RuntimeOptions options, std::span<const Binder> binders, std::span<const Binding> index);
  lua_State* LiveState() const;
  std::vector<Value> Run(std::string_view chunk, std::string_view chunkName, const Table* env);

  std::unique_ptr<detail::RuntimeData> data_;
};

}  // namespace lua
