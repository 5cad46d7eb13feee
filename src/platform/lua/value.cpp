/*
 * Converts between Lua stack slots and Value: ToValue reads a slot, PushValue puts a value back on
 * the stack, and the As accessors check the type before handing out the content. The variant holds
 * one alternative per Type and type() is its index cast to the enum, so both lists must keep the
 * same order or the accessors and switches would act on the wrong kind.
 */
#include "platform/lua/value.hpp"

#include <lua.hpp>

#include <cmath>
#include <string>

#include "platform/lua/error.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua {
namespace {

// Being noreturn, it lets the accessors end in a call to it without a return statement.
[[noreturn]] void Mismatch(const char* expected, std::string_view actual) {
  throw Error(std::string(expected) + " expected, got " + std::string(actual));
}

}  // namespace

Value::Value(Table t) : data_(std::move(t)) {}
Value::Value(Function f) : data_(std::move(f)) {}

bool Value::AsBoolean() const {
  if (type() != Type::Boolean) Mismatch("boolean", TypeName());
  return std::get<bool>(data_);
}

// 3.0 gives 3, while 2.5 fails the floor test and throws. Not-a-number fails it too, since it
// equals nothing, and the infinities pass it but fall outside the range, so the cast gets values
// it can represent.
std::int64_t Value::AsInteger() const {
  if (type() == Type::Integer) return std::get<std::int64_t>(data_);
  if (type() == Type::Number) {
    const double d = std::get<double>(data_);
    // The float must be integral and inside the 64-bit range; 2^63 itself is not.
    if (std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
      return static_cast<std::int64_t>(d);
    }
    throw Error("number has no integer representation");
  }
  Mismatch("integer", TypeName());
}

double Value::AsNumber() const {
  if (type() == Type::Number) return std::get<double>(data_);
  // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
  if (type() == Type::Integer) return static_cast<double>(std::get<std::int64_t>(data_));
  Mismatch("number", TypeName());
}

// A number is refused, not turned into a string as Lua's own API would do. The result refers into
// this Value and must not outlive it.
const std::string& Value::AsString() const {
  if (type() != Type::String) Mismatch("string", TypeName());
  return std::get<std::string>(data_);
}

Table Value::AsTable() const {
  if (IsNil()) return {};
  if (type() != Type::Table) Mismatch("table", TypeName());
  return std::get<Table>(data_);
}

Function Value::AsFunction() const {
  if (IsNil()) return {};
  if (type() != Type::Function) Mismatch("function", TypeName());
  return std::get<Function>(data_);
}

const Reference& Value::AsReference() const {
  switch (type()) {
    case Type::Table:
      return std::get<Table>(data_);
    case Type::Function:
      return std::get<Function>(data_);
    case Type::Other:
      return std::get<Reference>(data_);
    default:
      Mismatch("table, function or userdata", TypeName());
  }
}

std::string_view Value::TypeName() const noexcept {
  switch (type()) {
    case Type::Nil:
      return "nil";
    case Type::Boolean:
      return "boolean";
    // Lua has one type name for both subtypes, so a mismatch error doesn't tell an integer from a
    // float.
    case Type::Integer:
    case Type::Number:
      return "number";
    case Type::String:
      return "string";
    case Type::Table:
      return "table";
    case Type::Function:
      return "function";
    case Type::Other:
      return "userdata";
  }
  return "?";
}

namespace detail {

void PushValue(lua_State* L, const Value& value) {
  switch (value.type()) {
    case Value::Type::Nil:
      lua_pushnil(L);
      return;
    case Value::Type::Boolean:
      lua_pushboolean(L, value.AsBoolean() ? 1 : 0);
      return;
    case Value::Type::Integer:
      lua_pushinteger(L, value.AsInteger());
      return;
    case Value::Type::Number:
      lua_pushnumber(L, value.AsNumber());
      return;
    case Value::Type::String: {
      const std::string& s = value.AsString();
      // The length is passed so that zero bytes inside the string survive.
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case Value::Type::Table:
      value.AsTable().Push(L);
      return;
    case Value::Type::Function:
      value.AsFunction().Push(L);
      return;
    case Value::Type::Other:
      value.AsReference().Push(L);
      return;
  }
}

Value ToValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return {};
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
      // lua_type reports both subtypes as LUA_TNUMBER, so the integer test comes first; without it
      // 3 would arrive as 3.0.
      if (lua_isinteger(L, index) != 0) return static_cast<std::int64_t>(lua_tointeger(L, index));
      return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING: {
      std::size_t size = 0;
      // The slot is known to hold a string, so lua_tolstring converts nothing in place. The bytes
      // are copied because Lua may free them once the string is no longer in use.
      const char* s = lua_tolstring(L, index, &size);
      return std::string(s, size);
    }
    case LUA_TTABLE:
      return Table::FromStack(L, index);
    case LUA_TFUNCTION:
      return Function::FromStack(L, index);
    default:
      return Reference::FromStack(L, index);
  }
}

}  // namespace detail
}  // namespace lua
