#include "platform/lua/table.hpp"

#include <lua.hpp>

#include "platform/lua/error.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/stack_guard.hpp"
#include "platform/lua/value.hpp"

namespace lua {
namespace {

// Metamethods may raise, so indexing runs inside a protected call of these.
int GetThunk(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

int SetThunk(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

lua_State* LiveState(const Table& table) {
  lua_State* L = table.state();
  if (L == nullptr) throw Error("use of an empty table reference or of a disposed Lua runtime");
  return L;
}

template <class PushKey>
Value ProtectedGet(const Table& table, PushKey pushKey) {
  lua_State* L = LiveState(table);
  detail::RunningScope running(*table.anchor());
  detail::StackRestore restore(L);
  lua_pushcfunction(L, GetThunk);
  table.Push(L);
  pushKey(L);
  detail::ProtectedCall(L, 2, 1);
  return detail::ToValue(L, -1);
}

template <class PushKey>
void ProtectedSet(const Table& table, PushKey pushKey, const Value& value) {
  lua_State* L = LiveState(table);
  detail::RunningScope running(*table.anchor());
  detail::StackRestore restore(L);
  lua_pushcfunction(L, SetThunk);
  table.Push(L);
  pushKey(L);
  detail::PushValue(L, value);
  detail::ProtectedCall(L, 3, 0);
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
  detail::StackRestore restore(L);
  Push(L);
  return static_cast<std::int64_t>(lua_rawlen(L, -1));
}

void Table::ForEach(const std::function<void(const Value&, const Value&)>& visit) const {
  lua_State* L = LiveState(*this);
  detail::StackRestore restore(L);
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
  detail::StackRestore restore(L);
  Push(L);
  detail::Data(L).registry->BeforeSeeingWhole(-1);
  if (lua_getmetatable(L, -1) == 0) return {};
  return FromStack(L, -1);
}

void Table::SetMetatable(const Table& meta) const {
  lua_State* L = LiveState(*this);
  detail::StackRestore restore(L);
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
