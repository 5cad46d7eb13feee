#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/engine/vector4.hpp"

namespace engine {

// What a command names as a texture: a render texture itself, a texture bound by name in the
// render context (a temporary or a global texture), the target of the camera being drawn, or
// the render target active when the command runs.
class RenderTargetIdentifier {
 public:
  RenderTargetIdentifier(
      std::shared_ptr<RenderTexture> texture)  // NOLINT(google-explicit-constructor)
      : texture_(std::move(texture)) {}
  RenderTargetIdentifier(std::string name)  // NOLINT(google-explicit-constructor)
      : name_(std::move(name)) {}
  RenderTargetIdentifier(const char* name)  // NOLINT(google-explicit-constructor)
      : name_(name) {}
  static RenderTargetIdentifier CameraTarget() {
    RenderTargetIdentifier id{std::shared_ptr<RenderTexture>{}};
    id.camera_ = true;
    return id;
  }
  static RenderTargetIdentifier CurrentActive() {
    RenderTargetIdentifier id{std::shared_ptr<RenderTexture>{}};
    id.active_ = true;
    return id;
  }

  const std::shared_ptr<RenderTexture>& texture() const noexcept { return texture_; }
  const std::string& name() const noexcept { return name_; }
  bool isCameraTarget() const noexcept { return camera_; }
  bool isCurrentActive() const noexcept { return active_; }

 private:
  std::shared_ptr<RenderTexture> texture_;
  std::string name_;
  bool camera_ = false;
  bool active_ = false;
};

// A global value shader passes read.
using ShaderValue = std::variant<Vector4, std::vector<Matrix4x4>>;

namespace commands {
// The material's values as they were when the blit was recorded: a pass that changes a value
// between two blits gives each blit its own.
struct Blit {
  RenderTargetIdentifier source;
  RenderTargetIdentifier target;
  std::shared_ptr<const Material> material;  // null: a plain copy
  int pass = 0;
};
struct SetGlobalTexture {
  std::string name;
  RenderTargetIdentifier texture;
};
struct SetRenderTarget {
  RenderTargetIdentifier target;
};
struct ClearRenderTarget {
  bool clearDepth = true;
  bool clearColor = true;
  Color color;
};
struct DrawMesh {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<const Material> material;  // its "_MainTex" is what the mesh samples
};
// The lower-left corner of a region is where it starts; the region is clipped to both textures.
struct CopyTexels {
  RenderTargetIdentifier source;
  int sourceX = 0;
  int sourceY = 0;
  int width = 0;
  int height = 0;
  RenderTargetIdentifier target;
  int targetX = 0;
  int targetY = 0;
};
struct SetGlobalValue {
  std::string name;
  ShaderValue value;
};
struct SetKeyword {
  std::string name;
  bool enabled = false;
};
struct GetTemporary {
  std::string name;
  RenderTextureDescriptor descriptor;
};
struct ReleaseTemporary {
  std::string name;
};
}  // namespace commands

using RenderCommand =
    std::variant<commands::Blit, commands::SetGlobalTexture, commands::SetRenderTarget,
                 commands::ClearRenderTarget, commands::DrawMesh, commands::CopyTexels,
                 commands::SetGlobalValue, commands::SetKeyword, commands::GetTemporary,
                 commands::ReleaseTemporary>;

// A list of render commands, recorded now and carried out in the same order when the render
// context executes it. Taken from the CommandBufferPool by name.
class CommandBuffer {
 public:
  explicit CommandBuffer(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const noexcept { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // With a material, pass `pass` of its shader draws the source into the target; without, the
  // source is copied (stretched when the sizes differ).
  void Blit(RenderTargetIdentifier source, RenderTargetIdentifier target,
            const std::shared_ptr<Material>& material = nullptr, int pass = 0);
  void CopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier target);
  // Texel for texel, no filtering, between textures of one format (a different one throws when
  // the list runs).
  void CopyTexture(RenderTargetIdentifier source, int sourceX, int sourceY, int width, int height,
                   RenderTargetIdentifier target, int targetX, int targetY);
  // Values every shader pass can read from the context, and keywords that are on or off for
  // all of them, until something sets them again.
  void SetGlobalVector(std::string name, Vector4 value);
  void SetGlobalMatrixArray(std::string name, std::vector<Matrix4x4> values);
  void EnableShaderKeyword(std::string name);
  void DisableShaderKeyword(std::string name);
  // Enables or disables, as `enabled` says.
  void SetKeyword(std::string name, bool enabled);
  void SetGlobalTexture(std::string name, RenderTargetIdentifier texture);
  void SetRenderTarget(RenderTargetIdentifier target);
  void ClearRenderTarget(bool clearDepth, bool clearColor, Color color);
  // Into the current render target.
  void DrawMesh(std::shared_ptr<const Mesh> mesh, const std::shared_ptr<Material>& material);
  // Binds a temporary texture from the pool to `name` until ReleaseTemporaryRT.
  void GetTemporaryRT(std::string name, const RenderTextureDescriptor& descriptor);
  void ReleaseTemporaryRT(std::string name);

  void Clear() noexcept { commands_.clear(); }
  const std::vector<RenderCommand>& commands() const noexcept { return commands_; }

 private:
  std::string name_;
  std::vector<RenderCommand> commands_;
};

// Command buffers by name, reused: Get hands out an empty one, Release takes it back.
class CommandBufferPool {
 public:
  std::shared_ptr<CommandBuffer> Get(std::string name);
  void Release(const std::shared_ptr<CommandBuffer>& buffer);
  std::size_t freeCount() const noexcept { return free_.size(); }

 private:
  std::vector<std::shared_ptr<CommandBuffer>> free_;
};

}  // namespace engine
