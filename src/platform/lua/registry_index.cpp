#include <lua.hpp>

#include <exception>
#include <stdexcept>
#include <string_view>

#include "platform/lua/protect.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/sandbox.hpp"

// The lazy half of the registry: binders run from the index on first use, and the lookups on
// the globals that run them.
namespace lua {
namespace {

// Whether running a binder again could succeed where it failed: a lack of memory or stack
// passes, a binder that is wrong (std::logic_error) stays wrong.
bool Passing(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::logic_error&) {
    return false;
  } catch (...) {
    return true;
  }
}

bool Publishes(std::string_view globals, std::string_view name) {
  while (!globals.empty()) {
    const std::size_t space = globals.find(' ');
    if (globals.substr(0, space) == name) return true;
    if (space == std::string_view::npos) return false;
    globals.remove_prefix(space + 1);
  }
  return false;
}

bool IsGlobals(lua_State* L, int index) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  const bool same = lua_rawequal(L, index, -1) != 0;
  lua_pop(L, 1);
  return same;
}

// __index of the globals: the binders that publish the key, then the key again.
int LazyIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  std::size_t size = 0;
  const char* name = lua_tolstring(L, 2, &size);
  bool bound = false;
  if (!detail::Protect(L, [&] { bound = detail::Data(L).registry->BindGlobal({name, size}); })) {
    return detail::RaisePending(L);
  }
  if (!bound) return 0;
  lua_settop(L, 2);
  lua_rawget(L, 1);
  return 1;
}

int BindEverything(lua_State* L) {
  if (!detail::Protect(L, [&] { detail::Data(L).registry->BindAll(); }))
    return detail::RaisePending(L);
  return 0;
}

// __pairs of the globals; upvalue 1 is next.
int LazyPairs(lua_State* L) {
  BindEverything(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

bool PendingGlobals(lua_State* L, int index) {
  return detail::Data(L).registry->HasPending() && IsGlobals(L, index);
}

// The base library's getmetatable, setmetatable, rawget and next, with its checks and messages,
// each binding first what it would otherwise find missing of the globals. They stand in for
// the library's own instead of calling them, so that errors go on naming them (setmetatable
// is the sandbox's, which refuses finalisers).
int GetMetatable(lua_State* L) {
  luaL_checkany(L, 1);
  if (PendingGlobals(L, 1)) BindEverything(L);
  if (lua_getmetatable(L, 1) == 0) {
    lua_pushnil(L);
    return 1;
  }
  luaL_getmetafield(L, 1, "__metatable");
  return 1;
}

// The globals' own metatable binds lazily, so it is bound away before a script replaces it.
int SetMetatable(lua_State* L) {
  if (PendingGlobals(L, 1)) BindEverything(L);
  return detail::SetMetatable(L);
}

int RawGet(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  if (lua_type(L, 2) == LUA_TSTRING && PendingGlobals(L, 1)) {
    std::size_t size = 0;
    const char* name = lua_tolstring(L, 2, &size);
    if (!detail::Protect(L, [&] { detail::Data(L).registry->BindGlobal({name, size}); })) {
      return detail::RaisePending(L);
    }
  }
  lua_rawget(L, 1);
  return 1;
}

int Next(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  if (PendingGlobals(L, 1)) BindEverything(L);
  lua_settop(L, 2);
  if (lua_next(L, 1) != 0) return 2;
  lua_pushnil(L);
  return 1;
}

}  // namespace

void Registry::SetIndex(std::span<const Binding> index) {
  index_ = index;
  isPending_.assign(index.size(), true);
  pending_ = index.size();
  if (pending_ == 0) return;
  lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_createtable(L_, 0, 2);
  lua_pushcfunction(L_, LazyIndex);
  lua_setfield(L_, -2, "__index");
  lua_getfield(L_, -2, "next");
  lua_pushcclosure(L_, LazyPairs, 1);
  lua_setfield(L_, -2, "__pairs");
  lua_pushvalue(L_, -1);
  lazyMetatableSlot_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  lua_setmetatable(L_, -2);
  constexpr luaL_Reg kObservers[] = {{"getmetatable", GetMetatable},
                                     {"setmetatable", SetMetatable},
                                     {"rawget", RawGet},
                                     {"next", Next},
                                     {nullptr, nullptr}};
  luaL_setfuncs(L_, kObservers, 0);
  lua_pop(L_, 1);
}

bool Registry::BindGlobal(std::string_view name) {
  bool found = false;
  for (std::size_t i = 0; i < index_.size(); ++i) {
    if (Publishes(index_[i].globals, name)) {
      found = true;
      if (isPending_[i]) Run(i);
    }
  }
  if (found) Settle();
  return found;
}

void Registry::BindAll() {
  for (std::size_t i = 0; i < index_.size() && pending_ > 0; ++i) {
    if (isPending_[i]) Run(i);
  }
  Settle();
}

void Registry::BeforeSeeingWhole(int index) {
  if (!HasPending()) return;
  lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  const bool globals = lua_rawequal(L_, index < 0 ? index - 1 : index, -1) != 0;
  lua_pop(L_, 1);
  if (globals) BindAll();
}

const detail::ClassInfo* Registry::BindType(std::type_index type) {
  if (unlisted_.contains(type)) return nullptr;
  for (std::size_t i = 0; i < index_.size(); ++i) {
    if (!isPending_[i]) continue;
    for (const std::type_info* listed : index_[i].types) {
      if (listed != nullptr && std::type_index(*listed) == type) {
        Run(i);
        Settle();
        const auto found = byType_.find(type);
        return found == byType_.end() ? nullptr : found->second;
      }
    }
  }
  unlisted_.insert(type);
  return nullptr;
}

// Marked bound before it runs, so that a binder reached again while it runs (through a base
// class, or a finaliser the collector runs meanwhile) does not start over.
void Registry::Run(std::size_t entry) {
  isPending_[entry] = false;
  --pending_;
  if (run_) {
    run_->entries.push_back(entry);
    try {
      index_[entry].bind(*this);
      RunNamesakes(entry);
    } catch (...) {
      if (!run_->failure) run_->failure = std::current_exception();
      throw;
    }
    return;
  }
  run_.emplace(BindingRun{classes_.size(), {entry}, nullptr});
  try {
    index_[entry].bind(*this);
    RunNamesakes(entry);
    if (run_->failure) std::rethrow_exception(run_->failure);
  } catch (...) {
    TakeBack(Passing(run_->failure ? run_->failure : std::current_exception()));
    throw;
  }
  run_.reset();
}

// A global two binders publish is a namespace they share. Once one of them has made its table,
// a lookup finds the table and never reaches the index again, so the others go with it.
void Registry::RunNamesakes(std::size_t entry) {
  std::string_view globals = index_[entry].globals;
  while (!globals.empty()) {
    const std::size_t space = globals.find(' ');
    const std::string_view name = globals.substr(0, space);
    for (std::size_t other = 0; other < index_.size(); ++other) {
      if (isPending_[other] && Publishes(index_[other].globals, name)) Run(other);
    }
    if (space == std::string_view::npos) break;
    globals.remove_prefix(space + 1);
  }
}

void Registry::TakeBack(bool retry) {
  while (classes_.size() > run_->firstClass) {
    const detail::ClassInfo& cls = classes_.back();
    byType_.erase(cls.type);
    byMetatable_.erase(cls.metatable);
    for (const int slot : {cls.membersSlot, cls.metatableSlot, cls.staticsSlot, cls.classSlot}) {
      luaL_unref(L_, LUA_REGISTRYINDEX, slot);
    }
    classes_.pop_back();
  }
  if (retry) {
    for (const std::size_t entry : run_->entries) isPending_[entry] = true;
    pending_ += run_->entries.size();
  }
  run_.reset();
}

void Registry::Settle() {
  if (run_) return;
  PublishRest();
  if (pending_ == 0 && lazyMetatableSlot_ != LUA_NOREF) DropLazyGlobals();
}

void Registry::DropLazyGlobals() {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  if (lua_getmetatable(L_, -1) != 0) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, lazyMetatableSlot_);
    const bool ours = lua_rawequal(L_, -1, -2) != 0;
    lua_pop(L_, 2);
    if (ours) {
      lua_pushnil(L_);
      lua_setmetatable(L_, -2);
    }
  }
  lua_pop(L_, 1);
  luaL_unref(L_, LUA_REGISTRYINDEX, lazyMetatableSlot_);
  lazyMetatableSlot_ = LUA_NOREF;
}

}  // namespace lua
