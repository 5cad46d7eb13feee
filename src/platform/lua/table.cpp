#include "platform/lua/table.hpp"

#include <lua.hpp>

#include "platform/lua/error.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/stack_guard.hpp"
#include "platform/lua/value.hpp"

namespace lua {
namespace {

// Metamethods may raise, and pushing the key or the value may fail to allocate, so both run
// inside the protected call of these; the caller's frames, which own the key and the value,
// are then never unwound by a Lua error. The key (and value) pusher is the light userdata at 2.
// A reference of another runtime throws while being pushed: Protect keeps that exception
// from unwinding through Lua's frames.
template <class PushKey>
int GetThunk(lua_State* L) {
  const auto& pushKey = *static_cast<const PushKey*>(lua_touserdata(L, 2));
  if (!detail::Protect(L, [&] { pushKey(L); })) return detail::RaisePending(L);
  lua_gettable(L, 1);
  return 1;
}

template <class PushKeyAndValue>
int SetThunk(lua_State* L) {
  const auto& push = *static_cast<const PushKeyAndValue*>(lua_touserdata(L, 2));
  if (!detail::Protect(L, [&] { push(L); })) return detail::RaisePending(L);
  lua_settable(L, 1);
  return 0;
}

lua_State* LiveState(const Table& table) {
  lua_State* L = table.state();
  if (L == nullptr) throw Error("use of an empty table reference or of a disposed Lua runtime");
  return L;
}

template <class PushKey>
Value ProtectedGet(const Table& table, const PushKey& pushKey) {
  lua_State* L = LiveState(table);
  detail::RunningScope running(*table.anchor());
  StackRestore restore(L);
  lua_pushcfunction(L, GetThunk<PushKey>);
  table.Push(L);
  lua_pushlightuserdata(L, const_cast<PushKey*>(&pushKey));
  detail::ProtectedCall(L, 2, 1);
  return detail::ToValue(L, -1);
}

template <class PushKey>
void ProtectedSet(const Table& table, const PushKey& pushKey, const Value& value) {
  lua_State* L = LiveState(table);
  detail::RunningScope running(*table.anchor());
  StackRestore restore(L);
  auto pushBoth = [&pushKey, &value](lua_State* state) {
    pushKey(state);
    detail::PushValue(state, value);
  };
  lua_pushcfunction(L, SetThunk<decltype(pushBoth)>);
  table.Push(L);
  lua_pushlightuserdata(L, &pushBoth);
  detail::ProtectedCall(L, 2, 0);
}

}  // namespace

Value Table::Get(std::string_view key) const {
  return ProtectedGet(*this, [key](lua_State* L) { lua_pushlstring(L, key.data(), key.size()); });
}

Value Table::Get(std::int64_t index) const {
  return ProtectedGet(*this, [index](lua_State* L) { lua_pushinteger(L, index); });
}

void Table::Set(std::string_view key, const Value& value) const {
  ProtectedSet(
      *this, [key](lua_State* L) { lua_pushlstring(L, key.data(), key.size()); }, value);
}

void Table::Set(std::int64_t index, const Value& value) const {
  ProtectedSet(
      *this, [index](lua_State* L) { lua_pushinteger(L, index); }, value);
}

std::int64_t Table::Length() const {
  lua_State* L = LiveState(*this);
  StackRestore restore(L);
  Push(L);
  return static_cast<std::int64_t>(lua_rawlen(L, -1));
}

void Table::ForEach(const std::function<void(const Value&, const Value&)>& visit) const {
  lua_State* L = LiveState(*this);
  StackRestore restore(L);
  Push(L);
  const int table = lua_gettop(L);
  detail::Data(L).registry->BeforeSeeingWhole(table);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    const Value key = detail::ToValue(L, -2);
    const Value value = detail::ToValue(L, -1);
    lua_pop(L, 1);
    visit(key, value);
  }
}

Table Table::GetMetatable() const {
  lua_State* L = LiveState(*this);
  StackRestore restore(L);
  Push(L);
  detail::Data(L).registry->BeforeSeeingWhole(-1);
  if (lua_getmetatable(L, -1) == 0) return {};
  return FromStack(L, -1);
}

void Table::SetMetatable(const Table& meta) const {
  lua_State* L = LiveState(*this);
  StackRestore restore(L);
  Push(L);
  detail::Data(L).registry->BeforeSeeingWhole(-1);
  meta.Push(L);
  lua_setmetatable(L, -2);
}

Table Table::FromStack(lua_State* L, int index) {
  if (!lua_istable(L, index)) {
    throw Error(std::string("table expected, got ") + luaL_typename(L, index));
  }
  return Table(Reference::FromStack(L, index));
}

}  // namespace lua
