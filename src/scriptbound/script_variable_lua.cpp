#include "platform/lua/class_binding.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/script_values.hpp"
#include "scriptbound/script_variable.hpp"
#include "scriptbound/scriptbound_lua.hpp"

namespace {

lua::Value ValueOf(lua_State* L, const ScriptVariable& variable) {
  return std::visit(
      [&](const auto& value) -> lua::Value {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, engine::Color> ||
                             std::is_same_v<T, engine::Vector3>) {
          return lua::HostValue(L, value);
        } else if constexpr (std::is_same_v<T, engine::WeakRef<engine::Object>>) {
          return lua::ObjectValue(L, value.Get());
        } else {
          return value;
        }
      },
      variable.value);
}

// Plain values as themselves; colours, vectors and engine objects from their handles.
VariableValue ReadValue(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TUSERDATA) {
    if (const auto* color = lua::FindObject<engine::Color>(L, index)) return *color;
    if (const auto* vector = lua::FindObject<engine::Vector3>(L, index)) return *vector;
    return lua::Read<engine::WeakRef<engine::Object>>(L, index);
  }
  const lua::Value value = lua::ToValue(L, index);
  switch (value.type()) {
    case lua::Value::Type::Nil:
      return {};
    case lua::Value::Type::Boolean:
      return value.AsBoolean();
    case lua::Value::Type::Integer:
      return value.AsInteger();
    case lua::Value::Type::Number:
      return value.AsNumber();
    case lua::Value::Type::String:
      return value.AsString();
    default:
      throw lua::ArgumentError{
          index, std::string("boolean, number, string, Color, Vector3 or Object expected, got ") +
                     std::string(value.TypeName())};
  }
}

}  // namespace

// A configured value is a name with a value of one of the kinds VariableValue holds; a list of
// them is copied in and out of the components as a whole.
void RegisterScriptVariable(lua::Registry& registry) {
  lua::ClassBinding<ScriptVariable>(registry, "ScriptVariable")
      .Constructor<>()
      .Field("name", &ScriptVariable::name)
      .ValueProperty("value", &ValueOf, [](lua_State* L, ScriptVariable& variable, int index) {
        variable.value = ReadValue(L, index);
      });
  lua::BindList<ScriptVariable>(registry, "ScriptVariableList");
}
