#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/engine/graphic.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/vector3.hpp"

namespace karvo::ui_extensions {

// A material property the particle renderers animate, copied to the interface materials.
struct AnimatableProperty {
  enum class ShaderPropertyType { Color, Vector, Float, Range, Texture };
  std::string m_Name;
  ShaderPropertyType m_Type = ShaderPropertyType::Float;
  int id = 0;
};

// An interface graphic that draws the particle systems below it: it switches their own
// renderers off and, once per frame, bakes their particles and trails into one mesh of its
// canvas renderer, one sub-mesh (and material) per run of parts that share a material key.
// The effect so draws in the interface's order, inside its masks, with its alpha and scale.
class KarvoParticleSortLayer : public engine::MaskableGraphic {
 public:
  static constexpr int kMaxMaterials = 8;

  KarvoParticleSortLayer();

  bool m_IsTrail = false;
  bool m_IgnoreCanvasScaler = true;
  engine::Vector3 m_Scale3D{1, 1, 1};
  std::vector<AnimatableProperty> m_AnimatableProperties;
  std::vector<engine::WeakRef<engine::ParticleSystem>> m_Particles;

  void Play();
  void Pause();
  void Stop();
  void Clear();

  void SetParticleSystemInstance(engine::GameObject* instance, bool destroyOldParticles = true);
  // Instantiates the template document and takes the copy as its instance; null is ignored.
  void SetParticleSystemPrefab(const nlohmann::json* document);
  void RefreshParticles();
  void RefreshParticles(engine::GameObject* root);

  bool ignoreCanvasScaler() const noexcept { return m_IgnoreCanvasScaler; }
  void set_ignoreCanvasScaler(bool value);
  float scale() const noexcept { return m_Scale3D.x; }
  void set_scale(float value);
  engine::Vector3 scale3D() const noexcept { return m_Scale3D; }
  void set_scale3D(engine::Vector3 value);
  const std::vector<engine::WeakRef<engine::ParticleSystem>>& particles() const noexcept {
    return m_Particles;
  }
  const std::vector<std::shared_ptr<const engine::Material>>& materials() const noexcept {
    return modifiedMaterials_;
  }
  const std::vector<std::shared_ptr<const engine::Material>>& maskMaterials() const noexcept {
    return maskMaterials_;
  }
  // Null while disabled.
  engine::Mesh* bakedMesh() const noexcept { return bakedMesh_; }
  const std::vector<bool>& activeMeshIndices() const noexcept { return activeMeshIndices_; }
  void set_activeMeshIndices(const std::vector<bool>& value);
  engine::Vector3 cachedPosition() const noexcept { return cachedPosition_; }
  // True while the rectangle's scale is driven by this component.
  bool drivesScale() const noexcept { return drivesScale_; }

  // The pointer never hits it.
  bool raycastTargetValue() const noexcept { return false; }
  const std::shared_ptr<const engine::Material>& materialForRendering();
  void UpdateMaterial();
  // Per-frame bake, run by the updater.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDidApplyAnimationProperties() {}

 protected:
  // Geometry comes only from baking; a dirty material is brought up to date here.
  void Rebuild(const engine::GraphicGeometry& geometry) override;
  void OnPopulateMesh(engine::Mesh& mesh, const engine::GraphicGeometry& geometry) override;

 private:
  void Bake();
  void SetRenderersEnabled(bool value);
  void DropDestroyed();
  int StencilDepth() const;
  std::shared_ptr<const engine::Material> ModifiedMaterial(
      const std::shared_ptr<const engine::Material>& base,
      const std::shared_ptr<const engine::Texture2D>& texture);
  engine::Routine RestartSubEmittersAndPrewarm();

  engine::Mesh* bakedMesh_ = nullptr;
  std::vector<std::shared_ptr<const engine::Material>> modifiedMaterials_;
  std::vector<std::shared_ptr<const engine::Material>> maskMaterials_;
  std::vector<bool> activeMeshIndices_;
  engine::Vector3 cachedPosition_;
  bool drivesScale_ = false;
  bool markedForRemoval_ = false;
  bool materialDirty_ = true;
};

// The material key of a part: 0 without a material; else the material's id in the high 32 bits
// and the sprite texture's (particles in sprite-sheet mode only) in the low ones.
std::uint64_t MaterialKey(const engine::ParticleSystem& system, bool trail);
// The texture of the first sprite of a sprite-mode texture-sheet animation, else null.
std::shared_ptr<const engine::Texture2D> SpriteTexture(const engine::ParticleSystem& system);

}  // namespace karvo::ui_extensions
