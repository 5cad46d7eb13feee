/*
 * Carries out recorded command buffers on render textures. ExecuteCommandBuffer visits the
 * commands one by one; Resolve turns the target identifiers in them into textures, and the active
 * target set by one command is what later clears and mesh draws write into. Temporaries, global
 * textures, values and keywords live in maps that outlast a buffer, so one buffer can read what an
 * earlier one set. BeginCamera has to supply a target before a command refers to the camera's
 * target.
 */
#include "platform/render/scriptable_render_context.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/render/shader.hpp"
#include "platform/render/texture_sampling.hpp"

namespace engine {
namespace {

// Joins several lambdas into one callable with an overload per command type, so that std::visit
// picks the right one at compile time. A command type that no lambda accepts fails to compile.
template <class... F>
struct Visitor : F... {
  using F::operator()...;
};
template <class... F>
Visitor(F...) -> Visitor<F...>;

}  // namespace

// Only the two targets change here; bound temporaries, globals, values and keywords carry over
// from the previous camera.
void ScriptableRenderContext::BeginCamera(std::shared_ptr<RenderTexture> cameraTarget) {
  cameraTarget_ = std::move(cameraTarget);
  active_ = cameraTarget_;
}

// Tries a direct texture first, then the active and camera targets, then the name. A temporary
// hides a global texture of the same name until it is released.
std::shared_ptr<RenderTexture> ScriptableRenderContext::Resolve(
    const RenderTargetIdentifier& id) const {
  if (id.texture()) return id.texture();
  if (id.isCurrentActive()) {
    if (!active_) throw std::runtime_error("no render target is active");
    return active_;
  }
  if (id.isCameraTarget()) {
    if (!cameraTarget_) throw std::runtime_error("no camera is being drawn");
    return cameraTarget_;
  }
  if (const auto found = temporaries_.find(id.name()); found != temporaries_.end()) {
    return found->second;
  }
  if (auto global = GetGlobalTexture(id.name())) return global;
  throw std::runtime_error("no render texture is bound to \"" + id.name() + "\"");
}

void ScriptableRenderContext::SetGlobalTexture(std::string name,
                                               std::shared_ptr<RenderTexture> texture) {
  globals_.insert_or_assign(std::move(name), std::move(texture));
}

std::shared_ptr<RenderTexture> ScriptableRenderContext::GetGlobalTexture(
    std::string_view name) const {
  const auto found = globals_.find(name);
  return found == globals_.end() ? nullptr : found->second;
}

// Values of all kinds share one map, so setting a matrix array under a name replaces a vector held
// there. std::get_if yields null for a value of another kind, which then reads like a missing one.
template <class T>
T ScriptableRenderContext::GlobalValue(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return T{};
  const T* typed = std::get_if<T>(&found->second);
  return typed != nullptr ? *typed : T{};
}

Vector4 ScriptableRenderContext::GetGlobalVector(std::string_view name) const {
  return GlobalValue<Vector4>(name);
}

std::vector<Matrix4x4> ScriptableRenderContext::GetGlobalMatrixArray(std::string_view name) const {
  return GlobalValue<std::vector<Matrix4x4>>(name);
}

bool ScriptableRenderContext::IsShaderKeywordEnabled(std::string_view name) const {
  return keywords_.find(name) != keywords_.end();
}

void ScriptableRenderContext::Run(const commands::CopyTexels& copy) {
  const auto source = Resolve(copy.source);
  const auto target = Resolve(copy.target);
  if (source->descriptor().colorFormat != target->descriptor().colorFormat) {
    throw std::runtime_error("CopyTexture between \"" + source->name() + "\" and \"" +
                             target->name() + "\" of different formats");
  }
  // Clipped to both textures, in 64 bits so that no corner overflows.
  const auto clip = [](std::int64_t& from, std::int64_t& to, std::int64_t& size, int fromSide,
                       int toSide) {
    // Texels cut off before the start of one texture move the start in the other by as much, so
    // pairs stay matched: from -3, to 5, size 10 becomes from 0, to 8, size 7.
    if (from < 0) {
      size += from;
      to -= from;
      from = 0;
    }
    if (to < 0) {
      size += to;
      from -= to;
      to = 0;
    }
    // The size turns zero or negative when a start lies at or past its texture's side; the check
    // after both axes are clipped drops such a copy.
    size = std::min({size, fromSide - from, toSide - to});
  };
  std::int64_t sx = copy.sourceX, sy = copy.sourceY, tx = copy.targetX, ty = copy.targetY;
  std::int64_t w = copy.width, h = copy.height;
  clip(sx, tx, w, source->width(), target->width());
  clip(sy, ty, h, source->height(), target->height());
  if (w <= 0 || h <= 0) return;
  const auto rows = [&](auto sourcePlane, auto targetPlane) {
    for (std::int64_t y = 0; y < h; ++y) {
      const auto from = sourcePlane.begin() + (sy + y) * source->width() + sx;
      std::copy(from, from + w, targetPlane.begin() + (ty + y) * target->width() + tx);
    }
  };
  // The formats are equal by now, so the plane the source holds also tells which plane of the
  // target to write.
  if (!source->pixels().empty()) {
    rows(std::as_const(*source).pixels(), target->pixels());
  } else if (!source->floatPixels().empty()) {
    rows(std::as_const(*source).floatPixels(), target->floatPixels());
  } else {
    rows(std::as_const(*source).depth(), target->depth());
  }
}

void ScriptableRenderContext::Run(const commands::Blit& blit) {
  const auto source = Resolve(blit.source);
  const auto target = Resolve(blit.target);
  if (!blit.material) {
    BlitCopy(*source, *target);
  } else {
    const auto& shader = blit.material->shader();
    if (!shader) {
      throw std::runtime_error("material \"" + blit.material->name() + "\" has no shader");
    }
    // Checked here so that a bad pass raises std::runtime_error, as ExecuteCommandBuffer promises,
    // and not the std::out_of_range of Shader::pass.
    if (blit.pass < 0 || blit.pass >= shader->passCount()) {
      throw std::runtime_error("shader \"" + shader->name() + "\" has no pass " +
                               std::to_string(blit.pass));
    }
    const ShaderPass& pass = shader->pass(blit.pass);
    // A pass reading its own target would see its half-written output.
    if (source == target) {
      auto copy = RenderTexture::Create(source->descriptor(), "blit source");
      BlitCopy(*source, *copy);
      pass(PassInput{copy.get(), *target, *blit.material, *this});
    } else {
      pass(PassInput{source.get(), *target, *blit.material, *this});
    }
  }
  // Later clears and mesh draws go to the blit's target until another command changes it. A blit
  // that throws leaves the active target as it was.
  active_ = target;
}

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
  for (const RenderCommand& command : buffer.commands()) {
    std::visit(
        Visitor{
            [this](const commands::Blit& blit) { Run(blit); },
            [this](const commands::SetGlobalTexture& set) {
              // The identifier is resolved when the command runs, so the global keeps this texture
              // even if the temporary name is later bound to another.
              SetGlobalTexture(set.name, Resolve(set.texture));
            },
            [this](const commands::SetRenderTarget& set) { active_ = Resolve(set.target); },
            [this](const commands::ClearRenderTarget& clear) {
              if (!active_) throw std::runtime_error("no render target to clear");
              active_->Clear(clear.clearColor, clear.clearDepth, clear.color);
            },
            [this](const commands::DrawMesh& draw) {
              if (!active_) throw std::runtime_error("no render target to draw into");
              // This comes after the target check, so a draw without a mesh is skipped quietly but
              // still throws when no target is active.
              if (!draw.mesh) return;
              std::shared_ptr<const Texture2D> texture;
              if (draw.material) {
                const MaterialTexture bound = draw.material->GetTexture("_MainTex");
                // Only a Texture2D is passed on; with another kind of texture bound, the
                // compositor gets a null texture.
                if (const auto* image = std::get_if<std::shared_ptr<const Texture2D>>(&bound)) {
                  texture = *image;
                }
              }
              compositor_.DrawMesh(*draw.mesh, texture, *active_);
            },
            [this](const commands::CopyTexels& copy) { Run(copy); },
            [this](const commands::SetGlobalValue& set) {
              values_.insert_or_assign(set.name, set.value);
            },
            [this](const commands::SetKeyword& set) {
              if (set.enabled) {
                keywords_.insert(set.name);
              } else if (const auto found = keywords_.find(set.name); found != keywords_.end()) {
                keywords_.erase(found);
              }
            },
            [this](const commands::GetTemporary& get) {
              // The old texture must leave the map first: emplace does not overwrite an entry, so
              // the new texture would stay unbound and could not be released by name.
              if (auto previous = temporaries_.find(get.name); previous != temporaries_.end()) {
                pool_.ReleaseTemporary(previous->second);
                temporaries_.erase(previous);
              }
              temporaries_.emplace(get.name, pool_.GetTemporary(get.descriptor, get.name));
            },
            [this](const commands::ReleaseTemporary& release) {
              // Erasing the entry along with the release keeps the same binding from going back to
              // the pool twice; an unknown name is ignored.
              if (auto found = temporaries_.find(release.name); found != temporaries_.end()) {
                pool_.ReleaseTemporary(found->second);
                temporaries_.erase(found);
              }
            },
        },
        command);
  }
}

}  // namespace engine
