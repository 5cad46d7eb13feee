#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/vector3.hpp"

// A value configured on a script-bound component, handed to its script under its name: none,
// a truth value, an integer, a number, a text, a colour, a vector or an engine object (a
// reference that reads as none once the object is destroyed).
using VariableValue = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                   engine::Color, engine::Vector3, engine::WeakRef<engine::Object>>;

struct ScriptVariable {
  std::string name;
  VariableValue value;
};

// The name a value is stored under: trimmed of Unicode white space at both ends; empty means
// "skip it".
std::string TrimmedName(const std::string& name);

// The most a component may carry: templates come from downloaded bundles.
inline constexpr std::size_t kMaxScriptVariables = 1024;
