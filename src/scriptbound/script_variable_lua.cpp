/*
 * Makes ScriptVariable and lists of it usable from scripts. The name is bound as an ordinary
 * field, while the value, a variant, gets a hand-written pair of accessors: GetValue pushes
 * whichever kind is held, and SetValue lets ReadValue pick the kind from the Lua type assigned.
 * Assigning can therefore change the kind a variable holds.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/script_variable.hpp"
#include "scriptbound/scriptbound_lua.hpp"

namespace {

using lua::detail::Accessor;
using lua::detail::PushOne;

int GetValue(lua_State* L, const Accessor& a) {
  return lua::detail::Trampoline(L, a.name.c_str(), 2, [&] {
    const auto* self = static_cast<ScriptVariable*>(lua::detail::SelfObject(L, 1, *a.owner));
    return std::visit(
        [&](const auto& value) -> int {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            lua_pushnil(L);
            return 1;
          } else {
            return PushOne<T>(L, value);
          }
        },
        self->value);
  });
}

// Plain values as themselves; colours, vectors and engine objects from their handles.
VariableValue ReadValue(lua_State* L, int index) {
  // The Lua type alone decides the kind, whatever the variable held before. Tables, functions and
  // threads end in the error that lists what is accepted.
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return {};
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
      // Lua keeps integers and floats apart: 3 is stored as an integer and 3.0 as a double. Asking
      // for the integer first keeps large whole numbers exact.
      if (lua_isinteger(L, index) != 0) return static_cast<std::int64_t>(lua_tointeger(L, index));
      return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING:
      return lua::detail::Get<std::string>(L, index);
    case LUA_TUSERDATA:
      // Colour and vector are tried first because they are copied by value; a userdata that is
      // neither is taken as an engine object and kept as a weak reference, which does not keep the
      // object alive.
      if (const auto* color = static_cast<const engine::Color*>(
              lua::detail::FindObject(L, index, lua::detail::ClassOf<engine::Color>(L)))) {
        return *color;
      }
      if (const auto* vector = static_cast<const engine::Vector3*>(
              lua::detail::FindObject(L, index, lua::detail::ClassOf<engine::Vector3>(L)))) {
        return *vector;
      }
      return engine::WeakRef<engine::Object>(lua::detail::ToPointer<engine::Object>(L, index));
    default:
      throw lua::detail::ArgumentError{
          index,
          lua::detail::Expected(L, index, "boolean, number, string, Color, Vector3 or Object")};
  }
}

int SetValue(lua_State* L, const Accessor& a) {
  return lua::detail::Trampoline(L, a.name.c_str(), 2, [&] {
    auto* self = static_cast<ScriptVariable*>(lua::detail::SelfObject(L, 1, *a.owner));
    // The new value is at index 3, after the object and the key. ReadValue throws before the
    // assignment, so a refused value leaves the old one in place.
    self->value = ReadValue(L, 3);
    return 0;
  });
}

}  // namespace

// A configured value is a name with a value of one of the kinds VariableValue holds; a list of
// them is copied in and out of the components as a whole.
void RegisterScriptVariable(lua::Registry& registry) {
  lua::ClassBinding<ScriptVariable>(registry, "ScriptVariable")
      .Constructor<>()
      .Field("name", &ScriptVariable::name);
  // The accessor needs the class entry itself: its owner is what GetValue and SetValue check the
  // object at index 1 against.
  auto& cls = registry.Declare(typeid(ScriptVariable), "ScriptVariable", false, nullptr, nullptr);
  Accessor value;
  value.get = &GetValue;
  value.set = &SetValue;
  value.owner = &cls;
  value.name = "value";
  registry.AddAccessor(cls, std::move(value), false);
  lua::detail::BindList<ScriptVariable>(registry, "ScriptVariableList");
}
