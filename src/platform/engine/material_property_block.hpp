#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/color.hpp"
#include "platform/engine/vector4.hpp"

namespace engine {

// Values a renderer applies over its material for itself alone (animation writes here, so
// that a shared material stays shared). Reading a value never set gives the neutral value, as a
// material does; Find* tells "never set" apart.
class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  Vector4 GetVector(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;

  std::optional<float> FindFloat(std::string_view name) const;
  std::optional<Vector4> FindVector(std::string_view name) const;
  std::optional<Color> FindColor(std::string_view name) const;

  bool isEmpty() const noexcept { return floats_.empty() && vectors_.empty() && colors_.empty(); }
  void Clear();

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace engine
