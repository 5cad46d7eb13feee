/*
 * Recording appends one variant entry per call to the buffer's command list; no texture is drawn
 * or changed here. Materials are copied at the moment of recording, while meshes and render
 * textures are kept by shared pointer, so their contents are whatever they hold when the list
 * runs. The pool stores released buffers in a vector and hands them out again emptied and renamed.
 */
#include "platform/render/command_buffer.hpp"

#include <algorithm>

namespace engine {
namespace {

// Null stays null, which a Blit reads as a plain copy. Recording one material twice makes two
// separate snapshots.
std::shared_ptr<const Material> Snapshot(const std::shared_ptr<Material>& material) {
  return material ? Material::Create(*material) : nullptr;
}

}  // namespace

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier target,
                         const std::shared_ptr<Material>& material, int pass) {
  commands_.emplace_back(
      commands::Blit{std::move(source), std::move(target), Snapshot(material), pass});
}

// Recorded as a Blit without a material, not as CopyTexels, so this form may stretch, unlike the
// region overload below.
void CommandBuffer::CopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier target) {
  commands_.emplace_back(commands::Blit{std::move(source), std::move(target), nullptr, 0});
}

// The region is stored as given, even when negative or too large; clipping is left to execution.
void CommandBuffer::CopyTexture(RenderTargetIdentifier source, int sourceX, int sourceY, int width,
                                int height, RenderTargetIdentifier target, int targetX,
                                int targetY) {
  commands_.emplace_back(commands::CopyTexels{std::move(source), sourceX, sourceY, width, height,
                                              std::move(target), targetX, targetY});
}

void CommandBuffer::SetGlobalVector(std::string name, Vector4 value) {
  commands_.emplace_back(commands::SetGlobalValue{std::move(name), value});
}

void CommandBuffer::SetGlobalMatrixArray(std::string name, std::vector<Matrix4x4> values) {
  commands_.emplace_back(commands::SetGlobalValue{std::move(name), std::move(values)});
}

void CommandBuffer::EnableShaderKeyword(std::string name) { SetKeyword(std::move(name), true); }

void CommandBuffer::DisableShaderKeyword(std::string name) { SetKeyword(std::move(name), false); }

void CommandBuffer::SetKeyword(std::string name, bool enabled) {
  commands_.emplace_back(commands::SetKeyword{std::move(name), enabled});
}

void CommandBuffer::SetGlobalTexture(std::string name, RenderTargetIdentifier texture) {
  commands_.emplace_back(commands::SetGlobalTexture{std::move(name), std::move(texture)});
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target) {
  commands_.emplace_back(commands::SetRenderTarget{std::move(target)});
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color color) {
  commands_.emplace_back(commands::ClearRenderTarget{clearDepth, clearColor, color});
}

// Editing the mesh before the list runs changes what is drawn; editing the material does not.
void CommandBuffer::DrawMesh(std::shared_ptr<const Mesh> mesh,
                             const std::shared_ptr<Material>& material) {
  commands_.emplace_back(commands::DrawMesh{std::move(mesh), Snapshot(material)});
}

void CommandBuffer::GetTemporaryRT(std::string name, const RenderTextureDescriptor& descriptor) {
  commands_.emplace_back(commands::GetTemporary{std::move(name), descriptor});
}

void CommandBuffer::ReleaseTemporaryRT(std::string name) {
  commands_.emplace_back(commands::ReleaseTemporary{std::move(name)});
}

// The name does not select a buffer: the most recently released one is taken, whatever it was
// called before, and relabelled.
std::shared_ptr<CommandBuffer> CommandBufferPool::Get(std::string name) {
  std::shared_ptr<CommandBuffer> buffer;
  if (free_.empty()) {
    buffer = std::make_shared<CommandBuffer>();
  } else {
    buffer = std::move(free_.back());
    free_.pop_back();
  }
  buffer->Clear();
  buffer->set_name(std::move(name));
  return buffer;
}

// A second Release of a pooled buffer is ignored, since two entries would let two Get calls share
// one command list. Clearing here also drops the textures, meshes and materials the commands held
// while the buffer waits.
void CommandBufferPool::Release(const std::shared_ptr<CommandBuffer>& buffer) {
  if (!buffer || std::find(free_.begin(), free_.end(), buffer) != free_.end()) return;
  buffer->Clear();
  free_.push_back(buffer);
}

}  // namespace engine
