#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/color.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/texture.hpp"
#include "platform/engine/vector4.hpp"

namespace engine {

// Defined by the render pipeline; the object model only carries them.
class Shader;
class RenderTexture;

// What a texture property of a material names: an image or a render target.
using MaterialTexture =
    std::variant<std::monostate, std::shared_ptr<const Texture2D>, std::shared_ptr<RenderTexture>>;

// A render material: a shader (a set of passes), the named values its passes read and the
// keywords they branch on. Shared by everything that uses it; a copy (Create(source)) starts
// with the same values and then goes its own way.
class Material : public Object {
 public:
  static std::shared_ptr<Material> Create(std::string name) {
    auto material = std::shared_ptr<Material>(new Material());
    material->set_name(std::move(name));
    return material;
  }
  // Named after the shader, as a material made from a shader is.
  static std::shared_ptr<Material> Create(std::shared_ptr<const Shader> shader, std::string name);
  static std::shared_ptr<Material> Create(const Material& source);

  const std::shared_ptr<const Shader>& shader() const noexcept { return shader_; }
  void set_shader(std::shared_ptr<const Shader> shader) { shader_ = std::move(shader); }

  // Reading a property that was never set gives the neutral value (0, zero vector, white,
  // no texture), as an unset shader input reads.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  Vector4 GetVector(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  void SetTexture(std::string_view name, MaterialTexture texture);
  MaterialTexture GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& shaderKeywords() const noexcept { return keywords_; }

 private:
  Material() = default;

  std::shared_ptr<const Shader> shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, MaterialTexture, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
