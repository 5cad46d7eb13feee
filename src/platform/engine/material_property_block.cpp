/*
 * Holds a set of named overrides, one map per value type. The Find methods do the lookup and
 * report a missing name as an empty optional; the Get methods build on them and put the neutral
 * value in its place.
 */
#include "platform/engine/material_property_block.hpp"

namespace engine {
namespace {

// An empty optional keeps a name never set apart from one set to zero, which a plain return value
// could not do.
template <class Map>
std::optional<typename Map::mapped_type> Find(const Map& values, std::string_view name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

// Overwrites in place when the name exists, so a value written again and again allocates a key
// string only the first time.
template <class Map, class V>
void Store(Map& values, std::string_view name, V value) {
  if (const auto found = values.find(name); found != values.end()) {
    found->second = value;
  } else {
    values.emplace(std::string(name), value);
  }
}

}  // namespace

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
  Store(floats_, name, value);
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
  return FindFloat(name).value_or(0.0F);
}
void MaterialPropertyBlock::SetVector(std::string_view name, Vector4 value) {
  Store(vectors_, name, value);
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
  return FindVector(name).value_or(Vector4{});
}
void MaterialPropertyBlock::SetColor(std::string_view name, Color value) {
  Store(colors_, name, value);
}
Color MaterialPropertyBlock::GetColor(std::string_view name) const {
  // White is neutral for a color because multiplying by it changes nothing.
  return FindColor(name).value_or(Color{1.0F, 1.0F, 1.0F, 1.0F});
}

std::optional<float> MaterialPropertyBlock::FindFloat(std::string_view name) const {
  return Find(floats_, name);
}
std::optional<Vector4> MaterialPropertyBlock::FindVector(std::string_view name) const {
  return Find(vectors_, name);
}
std::optional<Color> MaterialPropertyBlock::FindColor(std::string_view name) const {
  return Find(colors_, name);
}

// Drops the names along with the values, so afterwards isEmpty holds and each Find reports
// nothing.
void MaterialPropertyBlock::Clear() {
  floats_.clear();
  vectors_.clear();
  colors_.clear();
}

}  // namespace engine
