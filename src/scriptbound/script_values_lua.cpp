#include "scriptbound/script_values.hpp"

#include "platform/engine/behaviour.hpp"
#include "platform/lua/stack.hpp"

namespace script_values {
namespace {

// A host value as the script's own copy (or handle), held as a Value.
template <class T>
lua::Value Held(lua::Runtime& runtime, const T& value) {
  return lua::HostValue(runtime.state(), value);
}

}  // namespace

lua::Value ComponentValue(lua::Runtime& runtime, engine::Behaviour& component) {
  return lua::ObjectValue(runtime.state(), &component);
}

lua::Value VariableValueOf(lua::Runtime& runtime, const VariableValue& value) {
  // One overload for each kind in VariableValue. A new kind needs its own here, or it may slip
  // into another overload by implicit conversion.
  struct Visit {
    lua::Runtime& runtime;
    lua::Value operator()(std::monostate) const { return {}; }
    lua::Value operator()(bool b) const { return b; }
    lua::Value operator()(std::int64_t i) const { return i; }
    lua::Value operator()(double d) const { return d; }
    lua::Value operator()(const std::string& s) const { return s; }
    lua::Value operator()(const engine::Color& c) const { return Held(runtime, c); }
    lua::Value operator()(const engine::Vector3& v) const { return Held(runtime, v); }
    lua::Value operator()(const engine::WeakRef<engine::Object>& o) const {
      return lua::ObjectValue(runtime.state(), o.Get());
    }
  };
  return std::visit(Visit{runtime}, value);
}

lua::Value GradientValue(lua::Runtime& runtime, const engine::Gradient& gradient) {
  return Held(runtime, gradient);
}

lua::Value MaterialValue(lua::Runtime& runtime, const std::shared_ptr<engine::Material>& material) {
  return Held(runtime, material);
}

lua::Table NumberArray(lua::Runtime& runtime, const std::vector<float>& numbers) {
  lua::Table array = runtime.NewTable();
  std::int64_t index = 0;
  // The index is raised before use, so {0.5, 2} becomes [1] = 0.5 and [2] = 2.
  for (const float number : numbers) array.Set(++index, static_cast<double>(number));
  return array;
}

void CallWithEvent(const lua::Function& function, const lua::Value& first,
                   const engine::PointerEventData& eventData) {
  lua::CallWith<void, lua::Value, engine::PointerEventData>(function, first, eventData);
}

void CallWithComponent(const lua::Function& function, engine::Behaviour& component,
                       const engine::PointerEventData& eventData) {
  lua::CallWith<void, engine::Behaviour&, engine::PointerEventData>(function, component, eventData);
}

bool SameValue(const lua::Reference& a, const lua::Reference& b) {
  lua_State* L = a.state();
  if (L == nullptr || L != b.state()) return false;
  lua::StackRestore restore(L);
  a.Push(L);
  b.Push(L);
  return lua_rawequal(L, -1, -2) != 0;
}

}  // namespace script_values
