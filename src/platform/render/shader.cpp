/*
 * Builds shaders from C++ functions and keeps them in a map by name, where a lookup shares
 * ownership with the library. The library's constructor registers the plain copy shader.
 */
#include "platform/render/shader.hpp"

#include <stdexcept>

#include "platform/render/texture_sampling.hpp"

namespace engine {

std::shared_ptr<Shader> Shader::Create(std::string name, std::vector<ShaderPass> passes) {
  // The constructor is private, so std::make_shared could not call it.
  auto shader = std::shared_ptr<Shader>(new Shader());
  shader->set_name(std::move(name));
  shader->passes_ = std::move(passes);
  return shader;
}

const ShaderPass& Shader::pass(int index) const {
  if (index < 0 || index >= passCount()) {
    throw std::out_of_range("shader \"" + name() + "\" has no pass " + std::to_string(index));
  }
  return passes_[static_cast<std::size_t>(index)];
}

ShaderLibrary::ShaderLibrary() {
  Add(Shader::Create("Hidden/BlitCopy", {[](const PassInput& input) {
                       if (input.source != nullptr) BlitCopy(*input.source, input.target);
                     }}));
}

void ShaderLibrary::Add(std::shared_ptr<const Shader> shader) {
  if (!shader) return;
  // std::move is only a cast here; the pointer is still set when shader->name() is evaluated,
  // whatever the argument order.
  shaders_.insert_or_assign(shader->name(), std::move(shader));
}

std::shared_ptr<const Shader> ShaderLibrary::Find(std::string_view name) const {
  const auto found = shaders_.find(name);
  return found == shaders_.end() ? nullptr : found->second;
}

}  // namespace engine
