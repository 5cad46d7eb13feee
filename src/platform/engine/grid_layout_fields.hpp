/*
 * Registers the JSON fields of a grid layout on a component type's entry, each with a setter that
 * checks the value before storing it. The helpers in detail turn JSON into a number, a pair or an
 * enum and throw std::invalid_argument on the wrong shape, which leaves the field as it was. Being
 * a template over the component type, the registration can be reused by types that have the grid's
 * members.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/grid_layout_group.hpp"

namespace engine {
namespace detail {

// The check comes first because get<float> would also accept a boolean and turn true into 1.
inline float GridNumber(const nlohmann::json& value) {
  if (!value.is_number()) throw std::invalid_argument("expected a number");
  return value.get<float>();
}

inline Vector2 GridPair(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 2) throw std::invalid_argument("expected [x, y]");
  return {GridNumber(value[0]), GridNumber(value[1])};
}

// The position of a name is cast to the enum, so the names must stand in the order of the enum's
// values, counted from 0. Reordering either side would silently change what documents mean.
template <class Enum, std::size_t N>
Enum GridEnum(const nlohmann::json& value, const std::array<std::string_view, N>& names) {
  if (value.is_string()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (value.get_ref<const std::string&>() == names[i]) return static_cast<Enum>(i);
    }
  }
  // Reached by unknown names and by values that are not strings; the message lists the choices, as
  // in "expected one of Horizontal, Vertical".
  std::string known;
  for (const auto name : names) known += (known.empty() ? "" : ", ") + std::string(name);
  throw std::invalid_argument("expected one of " + known);
}

}  // namespace detail

// The document fields of a grid layout, for GridLayoutGroup and the types made from it:
// "padding" [left, right, top, bottom], "childAlignment" ("UpperLeft" ... "LowerRight"),
// "cellSize" and "spacing" [x, y], "startCorner" ("UpperLeft", "UpperRight", "LowerLeft",
// "LowerRight"), "startAxis" ("Horizontal", "Vertical"), "constraint" ("Flexible",
// "FixedColumnCount", "FixedRowCount") and "constraintCount".
template <class T>
void GridLayoutFields(ComponentRegistry::TypeEntry<T>& entry) {
  using nlohmann::json;
  using Grid = GridLayoutGroup;
  // Keeps sums of paddings far inside int: two of them reach 2,000,000 at most.
  constexpr std::int64_t kMaxPadding = 1'000'000;
  entry
      .Field(
          "padding",
          [](T& grid, const json& value) {
            // All four entries are checked before one is stored. A number written 2.0 is refused
            // like 2.5, as the JSON library keeps both as floating point.
            if (!value.is_array() || value.size() != 4 ||
                !std::all_of(value.begin(), value.end(), [](const json& v) {
                  return v.is_number_integer() && std::abs(v.get<std::int64_t>()) <= kMaxPadding;
                })) {
              throw std::invalid_argument("padding is [left, right, top, bottom] in whole units");
            }
            grid.padding = {value[0].get<int>(), value[1].get<int>(), value[2].get<int>(),
                            value[3].get<int>()};
          })
      .Field("childAlignment",
             [](T& grid, const json& value) {
               grid.childAlignment = detail::GridEnum<TextAnchor>(
                   value,
                   std::array<std::string_view, 9>{"UpperLeft", "UpperCenter", "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft", "LowerCenter", "LowerRight"});
             })
      .Field("cellSize",
             [](T& grid, const json& value) { grid.cellSize = detail::GridPair(value); })
      .Field("spacing", [](T& grid, const json& value) { grid.spacing = detail::GridPair(value); })
      .Field("startCorner",
             [](T& grid, const json& value) {
               // CellOf does arithmetic on these positions: odd ones are right corners, 2 and 3
               // are lower ones.
               grid.startCorner = detail::GridEnum<Grid::Corner>(
                   value, std::array<std::string_view, 4>{"UpperLeft", "UpperRight", "LowerLeft",
                                                          "LowerRight"});
             })
      .Field("startAxis",
             [](T& grid, const json& value) {
               grid.startAxis = detail::GridEnum<Grid::Axis>(
                   value, std::array<std::string_view, 2>{"Horizontal", "Vertical"});
             })
      .Field("constraint",
             [](T& grid, const json& value) {
               grid.constraint = detail::GridEnum<Grid::Constraint>(
                   value, std::array<std::string_view, 3>{"Flexible", "FixedColumnCount",
                                                          "FixedRowCount"});
             })
      .Field("constraintCount", [](T& grid, const json& value) {
        // The range is tested in 64 bits before narrowing, so 3000000000 throws. Zero and negative
        // counts pass here; PlanCells takes them as 1 when a fixed constraint uses them.
        if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN ||
            value.get<std::int64_t>() > INT32_MAX) {
          throw std::invalid_argument("constraintCount is a whole number");
        }
        grid.constraintCount = value.get<int>();
      });
}

}  // namespace engine
