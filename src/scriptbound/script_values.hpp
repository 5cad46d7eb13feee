#pragma once

#include <string>
#include <vector>

#include "platform/engine/gradient.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/table.hpp"
#include "platform/lua/value.hpp"
#include "scriptbound/script_variable.hpp"

namespace engine {
class Behaviour;
}

// Host values as script values of one runtime (defined beside the bindings, in
// script_values_lua.cpp, since they speak to the Lua stack).
namespace script_values {

// A handle to the component, as its most derived bound class (or as a Behaviour).
lua::Value ComponentValue(lua::Runtime& runtime, engine::Behaviour& component);
// Colours and vectors become copies owned by the script, objects weak handles.
lua::Value VariableValueOf(lua::Runtime& runtime, const VariableValue& value);
lua::Value GradientValue(lua::Runtime& runtime, const engine::Gradient& gradient);
lua::Value MaterialValue(lua::Runtime& runtime, const std::shared_ptr<engine::Material>& material);
// A new 1-based array of the numbers.
lua::Table NumberArray(lua::Runtime& runtime, const std::vector<float>& numbers);
// Calls function(first, a copy of the event); a script error throws lua::Error.
void CallWithEvent(const lua::Function& function, const lua::Value& first,
                   const engine::PointerEventData& eventData);
// Calls function(handle of the component, a copy of the event).
void CallWithComponent(const lua::Function& function, engine::Behaviour& component,
                       const engine::PointerEventData& eventData);
// Whether two references hold the same Lua value (raw equality).
bool SameValue(const lua::Reference& a, const lua::Reference& b);

}  // namespace script_values
