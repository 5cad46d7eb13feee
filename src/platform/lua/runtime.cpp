/*
 * Owns a sandboxed Lua state from creation to closing and carries the host's calls into it. The
 * constructor fills the runtime's data, opens and restricts the libraries, registers bindings and
 * starts the watchdog; operations that need a live state get it through LiveState, which throws
 * after disposal. The shared anchor holds the state pointer, the count of running calls and the
 * pending-close flag. Dispose closes at once when nothing runs; otherwise the outermost
 * RunningScope finishes the job through FinishDispose. Print and Searcher hold C++ exceptions in
 * Protect and raise them as Lua errors through RaisePending.
 */
#include "platform/lua/runtime.hpp"

#include <lua.hpp>

#include <pthread.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/engine/log.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/sandbox.hpp"
#include "platform/lua/stack_guard.hpp"
#include "platform/lua/watchdog.hpp"

namespace lua {
static_assert(Runtime::kReservedStack == detail::kResidentHandler);

namespace {

// "@name": Lua then reports the name as it stands, like a file name, in messages and tracebacks.
std::string ChunkName(std::string_view name) {
  std::string chunkName;
  chunkName.reserve(name.size() + 1);
  chunkName += '@';
  chunkName += name;
  return chunkName;
}

// Joins the arguments with tabs into one log entry, honouring __tostring through luaL_tolstring.
// The finished text stays on the stack while the log reads it, so its pointer remains valid.
int Print(lua_State* L) {
  const int count = lua_gettop(L);
  luaL_Buffer line;
  luaL_buffinit(L, &line);
  for (int i = 1; i <= count; ++i) {
    if (i > 1) luaL_addchar(&line, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&line);
  }
  luaL_pushresult(&line);
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  if (!detail::Protect(L, [&] { engine::Log::Info(std::string_view(text, size)); })) {
    return detail::RaisePending(L);
  }
  return 0;
}

// Lua hands a warning over in pieces; control messages ("@on", "@off") are not warnings.
void Warn(void* data, const char* piece, int toBeContinued) noexcept {
  // Pieces gather here until one arrives with toBeContinued at 0. An exception must not cross into
  // Lua's C code, so a failure drops the warning.
  auto& pending = static_cast<detail::RuntimeData*>(data)->pendingWarning;
  try {
    if (pending.empty() && piece[0] == '@' && toBeContinued == 0) return;
    pending += piece;
    if (toBeContinued != 0) return;
    const std::string message = std::move(pending);
    pending.clear();
    engine::Log::Warning(message);
  } catch (...) {
    pending.clear();
  }
}

int OpenLibraries(lua_State* L) {
  luaL_openlibs(L);
  lua_pushcfunction(L, Print);
  lua_setglobal(L, "print");
  detail::RestrictLibraries(L);
  detail::WatchScriptCalls(L);
  return 0;
}

// Only reached by a Lua API failure outside any protected call, a bug of the host; Lua aborts
// once this returns.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
               message != nullptr ? message : "error object is not a string");
  return 0;
}

int CollectorStep(lua_State* L) {
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}

// A package.searchers entry for one loader, whose address is its upvalue. It returns a message
// when the module is absent, raises on a compile error, and otherwise returns the compiled chunk
// and the rewritten name, which require passes on to the chunk.
int Searcher(lua_State* L) {
  auto& loader = *static_cast<Runtime::Loader*>(lua_touserdata(L, lua_upvalueindex(1)));
  int status = -1;  // -1: the loader does not have the module
  const bool ok = detail::Protect(L, [&] {
    const char* requested = lua_tostring(L, 1);
    if (requested == nullptr) throw detail::ArgumentError{1, detail::Expected(L, 1, "string")};
    std::string name = requested;
    const std::optional<std::string> chunk = loader(name);
    const std::string chunkName = ChunkName(name);
    auto pushes = [&] {  // allocates, while this frame owns the name and the chunk
      lua_pushlstring(L, name.data(), name.size());
      if (!chunk.has_value()) return 1;
      status = luaL_loadbufferx(L, chunk->data(), chunk->size(), chunkName.c_str(), "t");
      return 2;
    };
    detail::PushProtected(L, pushes);
  });
  if (!ok) return detail::RaisePending(L);
  // Stack: requested name, rewritten name[, chunk or its compile error].
  if (status < 0) {
    lua_pushfstring(L, "no file '%s'", lua_tostring(L, 2));
    return 1;
  }
  if (status != LUA_OK) {
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1),
                      lua_tostring(L, 2), lua_tostring(L, 3));
  }
  // The chunk is in slot 3; copying the name above it puts the two results in the order require
  // expects.
  lua_pushvalue(L, 2);
  return 2;
}

}  // namespace

Runtime::Runtime() : Runtime(RuntimeOptions{}) {}

Runtime::Runtime(std::span<const Binder> binders) : Runtime(RuntimeOptions{}, binders) {}

Runtime::Runtime(std::span<const Binding> index) : Runtime(RuntimeOptions{}, index) {}

Runtime::Runtime(RuntimeOptions options, std::span<const Binder> binders)
    : Runtime(std::move(options), binders, std::span<const Binding>{}) {}

Runtime::Runtime(RuntimeOptions options, std::span<const Binding> index)
    : Runtime(std::move(options), std::span<const Binder>{}, index) {}

Runtime::Runtime(RuntimeOptions options, std::span<const Binder> binders,
                 std::span<const Binding> index)
    : data_(std::make_unique<detail::RuntimeData>(std::move(options))) {
  lua_State* L = lua_newstate(&detail::MemoryLimit::Allocate, &data_->memory);
  if (L == nullptr) throw Error("cannot create a Lua state: out of memory");
  lua_atpanic(L, Panic);
  // Resident at the bottom of the main thread's stack for every call from the host.
  lua_pushcfunction(L, detail::MessageHandler);
  *static_cast<detail::RuntimeData**>(lua_getextraspace(L)) = data_.get();
  // The extra space is filled before any coroutine exists, because Lua copies the main thread's
  // extra space into each new thread.
  data_->memory.Attach(L);
  detail::CallWatch& watch = data_->watch;
  watch.mainThread = L;
  watch.runningThread.store(L);
  watch.owner = pthread_self();
  watch.timeoutSeconds = data_->options.callTimeoutSeconds;
  data_->anchor->state = L;
  data_->anchor->data = data_.get();
  lua_setwarnf(L, Warn, data_.get());
  // Everything made while the libraries and bindings are set up lives as long as the runtime,
  // so collecting during it is wasted work.
  lua_gc(L, LUA_GCSTOP);
  try {
    // Opening libraries allocates and can raise, so it runs as a C function under ProtectedCall
    // instead of reaching Panic.
    lua_pushcfunction(L, OpenLibraries);
    detail::ProtectedCall(L, 0, 0);
    data_->registry = std::make_unique<Registry>(L);
    for (Binder bind : binders) bind(*data_->registry);
    data_->registry->SetIndex(index);
    lua_gc(L, LUA_GCRESTART);
    detail::StartWatching(*data_);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the state has to be closed
    // here.
    Dispose();
    throw;
  }
}

namespace detail {

// The limit is read from options, which is declared before memory and so already built; given has
// been moved from by then.
RuntimeData::RuntimeData(RuntimeOptions given)
    : options(std::move(given)), memory(options.memoryLimit) {}

namespace {
// The registry and loaders go after lua_close, since finalisers still run inside it and the
// searchers hold raw pointers to the loaders.
void Close(RuntimeData& data, lua_State* L) noexcept {
  StopWatching(data);
  lua_close(L);
  data.registry.reset();
  data.loaders.clear();
}
}  // namespace

void FinishDispose(StateAnchor& anchor) noexcept {
  RuntimeData* data = anchor.data;
  // Cleared before closing, so that a host call made and ended by a finaliser, taking the count
  // from 0 to 1 and back, does not start this again.
  anchor.closePending = false;
  Close(*data, std::exchange(data->closing, nullptr));
  if (data->orphaned) delete data;
}
}  // namespace detail

Runtime::~Runtime() {
  Dispose();
  // Still running a script that destroyed its own runtime: the last call out frees the rest.
  if (data_->anchor->closePending) {
    // Ownership passes to FinishDispose, which deletes the data after closing the state. This also
    // covers a Dispose made earlier in the same call.
    data_->orphaned = true;
    static_cast<void>(data_.release());
  }
}

void Runtime::Dispose() noexcept {
  detail::StateAnchor& anchor = *data_->anchor;
  lua_State* L = anchor.state;
  if (L == nullptr) return;
  // Cleared first: references become inert at once, and finalisers that run inside lua_close
  // release theirs as no-ops.
  anchor.state = nullptr;
  if (anchor.running.load(std::memory_order_relaxed) > 0) {
    // The state must survive while its C frames are still on the call stack, for instance when a
    // script calls a host function that disposes the runtime.
    data_->closing = L;
    anchor.closePending = true;
    return;
  }
  detail::Close(*data_, L);
}

bool Runtime::IsDisposed() const noexcept { return data_->anchor->state == nullptr; }

lua_State* Runtime::LiveState() const {
  lua_State* L = data_->anchor->state;
  if (L == nullptr) throw Error("the Lua runtime has been disposed");
  return L;
}

void Runtime::AddLoader(Loader loader) {
  lua_State* L = LiveState();
  StackRestore restore(L);
  data_->loaders.push_back(std::move(loader));
  // With one loader already added, the second gets position 3, behind preload at 1 and the first
  // loader at 2.
  const auto position = static_cast<lua_Integer>(data_->loaders.size()) + 1;  // after preload
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_getfield(L, -1, LUA_LOADLIBNAME);
  lua_getfield(L, -1, "searchers");
  // Moves later searchers up one slot, from the last down so that none is overwritten before it is
  // moved.
  for (auto i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i >= position; --i) {
    lua_rawgeti(L, -1, i);
    lua_rawseti(L, -2, i + 1);
  }
  // A deque keeps its elements in place on push_back, so pointers given to earlier searchers stay
  // valid.
  lua_pushlightuserdata(L, &data_->loaders.back());
  lua_pushcclosure(L, Searcher, 1);
  lua_rawseti(L, -2, position);
}

std::vector<Value> Runtime::DoString(std::string_view chunk, std::string_view chunkName) {
  return Run(chunk, chunkName, nullptr);
}

std::vector<Value> Runtime::DoString(std::string_view chunk, std::string_view chunkName,
                                     const Table& env) {
  return Run(chunk, chunkName, &env);
}

std::vector<Value> Runtime::Run(std::string_view chunk, std::string_view chunkName,
                                const Table* env) {
  lua_State* L = LiveState();
  // Declared before the stack guard and so destroyed after it: the stack is restored before a
  // waiting disposal can close the state.
  detail::RunningScope running(*data_->anchor);
  StackRestore restore(L);
  const int base = lua_gettop(L);
  const std::string name = ChunkName(chunkName);
  if (luaL_loadbufferx(L, chunk.data(), chunk.size(), name.c_str(), "t") != LUA_OK) {
    throw Error(lua_tostring(L, -1));
  }
  if (env != nullptr) {
    if (!env->IsValid()) throw Error("a chunk was given an empty environment table");
    env->Push(L);
    // The first upvalue of a loaded text chunk is _ENV. lua_setupvalue pops the table only on
    // success, so the other case pops it here to leave the function on top.
    if (lua_setupvalue(L, -2, 1) == nullptr) lua_pop(L, 1);
  }
  detail::ProtectedCall(L, 0, LUA_MULTRET);
  std::vector<Value> results;
  // The results replace the function above base: with base 1 and a top of 4, three values sit at
  // indices 2 to 4.
  results.reserve(static_cast<std::size_t>(lua_gettop(L) - base));
  for (int i = base + 1; i <= lua_gettop(L); ++i) results.push_back(detail::ToValue(L, i));
  return results;
}

Table Runtime::Globals() const {
  lua_State* L = LiveState();
  StackRestore restore(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  return Table::FromStack(L, -1);
}

Table Runtime::NewTable() const {
  lua_State* L = LiveState();
  StackRestore restore(L);
  // Creating a table can fail for lack of memory, so the push runs protected and the failure
  // reaches the host as an exception.
  auto push = [L] {
    lua_newtable(L);
    return 1;
  };
  detail::PushProtected(L, push);
  return Table::FromStack(L, -1);
}

Value Runtime::GetGlobal(std::string_view name) const { return Globals().Get(name); }

void Runtime::SetGlobal(std::string_view name, const Value& value) const {
  Globals().Set(name, value);
}

void Runtime::Tick() {
  lua_State* L = LiveState();
  // Finalisers may run during the step; should one dispose the runtime, closing waits until this
  // scope ends.
  detail::RunningScope running(*data_->anchor);
  StackRestore restore(L);
  lua_pushcfunction(L, CollectorStep);
  detail::ProtectedCall(L, 0, 0);
}

void Runtime::InterruptRunningCalls() noexcept { detail::InterruptCalls(); }

Registry& Runtime::registry() {
  // Called only for its throw: after closing, the registry pointer is null and must not be
  // dereferenced.
  LiveState();
  return *data_->registry;
}

// Returns null after disposal instead of throwing; RuntimeHandle's constructor tests for that
// before reading the runtime's data.
lua_State* Runtime::state() const noexcept { return data_->anchor->state; }

}  // namespace lua
