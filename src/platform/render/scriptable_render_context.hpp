#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/canvas_compositor.hpp"
#include "platform/render/command_buffer.hpp"
#include "platform/render/render_texture_pool.hpp"

namespace engine {

// Where command buffers are carried out: the camera target of the moment, the active render
// target, the temporaries bound by name and the global textures passes read.
class ScriptableRenderContext {
 public:
  ScriptableRenderContext(RenderTexturePool& pool, CanvasCompositor& compositor)
      : pool_(pool), compositor_(compositor) {}

  // Runs every command now, in the order recorded. Throws std::runtime_error for a name bound
  // to nothing, a material without a shader or a pass its shader lacks; the commands before it
  // have taken effect.
  void ExecuteCommandBuffer(const CommandBuffer& buffer);

  // The camera being drawn: its target becomes the active one.
  void BeginCamera(std::shared_ptr<RenderTexture> cameraTarget);

  std::shared_ptr<RenderTexture> Resolve(const RenderTargetIdentifier& id) const;
  const std::shared_ptr<RenderTexture>& activeTarget() const noexcept { return active_; }
  void SetActiveTarget(std::shared_ptr<RenderTexture> target) { active_ = std::move(target); }
  const std::shared_ptr<RenderTexture>& cameraTarget() const noexcept { return cameraTarget_; }
  void SetGlobalTexture(std::string name, std::shared_ptr<RenderTexture> texture);
  // Null when none is bound.
  std::shared_ptr<RenderTexture> GetGlobalTexture(std::string_view name) const;
  // A zero vector or empty when nothing set a value of that kind under the name.
  Vector4 GetGlobalVector(std::string_view name) const;
  std::vector<Matrix4x4> GetGlobalMatrixArray(std::string_view name) const;
  bool IsShaderKeywordEnabled(std::string_view name) const;

 private:
  void Run(const commands::Blit& blit);
  void Run(const commands::CopyTexels& copy);
  template <class T>
  T GlobalValue(std::string_view name) const;

  RenderTexturePool& pool_;
  CanvasCompositor& compositor_;
  std::shared_ptr<RenderTexture> cameraTarget_;
  std::shared_ptr<RenderTexture> active_;
  std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> temporaries_;
  std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> globals_;
  std::map<std::string, ShaderValue, std::less<>> values_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
