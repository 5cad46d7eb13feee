#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/material.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/render_texture.hpp"

namespace engine {

class ScriptableRenderContext;

// What one pass of a shader gets: the texture it reads (the blit's source; null for a pass drawn
// without one), the target it writes, the material's values and the context (global textures).
struct PassInput {
  const RenderTexture* source = nullptr;
  RenderTexture& target;
  const Material& material;
  const ScriptableRenderContext& context;
};

using ShaderPass = std::function<void(const PassInput&)>;

// A shader: a name and its passes, each a C++ function.
class Shader : public Object {
 public:
  static std::shared_ptr<Shader> Create(std::string name, std::vector<ShaderPass> passes);

  int passCount() const noexcept { return static_cast<int>(passes_.size()); }
  // Throws std::out_of_range for a pass the shader does not have.
  const ShaderPass& pass(int index) const;

 private:
  Shader() = default;
  std::vector<ShaderPass> passes_;
};

// The shaders by name. Starts with "Hidden/BlitCopy" (pass 0: the source stretched over the
// target, bilinear).
class ShaderLibrary {
 public:
  ShaderLibrary();
  // Replaces a shader of the same name.
  void Add(std::shared_ptr<const Shader> shader);
  // Null when there is none.
  std::shared_ptr<const Shader> Find(std::string_view name) const;

 private:
  std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders_;
};

}  // namespace engine
