/*
 * Draws particle systems as part of the interface: their particles and trails are baked into one
 * mesh that goes to the layer's canvas renderer, while their own renderers are switched off.
 * RefreshParticles collects the systems; Refresh then fits the scale, calls Bake and copies the
 * mesh. Bake records which parts were drawn in activeMeshIndices_, two flags per system
 * (particles, then trails), and UpdateMaterial reads those flags to fill the material slots in
 * sub-mesh order. The order of m_Particles therefore ties meshes, flags and materials together.
 * OnEnable rents the mesh that Refresh needs, and OnDisable gives it back.
 */
#include "uiparticles/karvo_particle_sort_layer.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_renderer.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/mask.hpp"
#include "platform/engine/particle_system_renderer.hpp"
#include "platform/engine/stencil_material.hpp"
#include "uiparticles/better_material.hpp"
#include "uiparticles/karvo_particle_sort_layer_mesh_helper.hpp"
#include "uiparticles/karvo_particle_sort_layer_updater.hpp"
#include "uiparticles/mesh_pool.hpp"

namespace karvo::ui_extensions {

using engine::Matrix4x4;
using engine::Vector3;

namespace {

constexpr float kMinScale = 0.001F;

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
bool NearZero(float value) { return std::fabs(value) < 1e-6F; }

// Raises each axis to at least kMinScale; infinities and NaN become kMinScale as well, so later
// divisions by the scale stay finite.
Vector3 Clamped(Vector3 v) {
  const auto axis = [](float x) { return std::isfinite(x) ? std::max(x, kMinScale) : kMinScale; };
  return {axis(v.x), axis(v.y), axis(v.z)};
}

// Parts baked straight onto the layer's mesh, grouped as the mesh helper groups the parts pushed
// to it: a run of parts with one material key is one sub-mesh, empty parts left out, and a single
// group of several parts is one sub-mesh of everything. Gives what pushing the parts and
// combining them would, without a mesh of their own in between.
class AppendedGroups {
 public:
  AppendedGroups(engine::Mesh& mesh, std::vector<bool>& entries) : mesh_(mesh), entries_(entries) {}

  // Parts must arrive in the order their indices were appended, because a run grows only by its
  // index count. Keys A, A, B give two sub-meshes and set a flag for the first A and for B, so the
  // number of flags set equals the number of materials needed.
  void Add(int index, std::uint64_t key, std::uint32_t firstIndex, std::uint32_t vertices,
           std::uint32_t indices) {
    if (vertices == 0) return;
    if (groups_ > 0 && key == key_) {
      mesh_.subMeshes.back().indexCount += indices;
      if (groups_ == 1) ++partsInFirst_;
      return;
    }
    mesh_.subMeshes.push_back({firstIndex, indices});
    key_ = key;
    if (++groups_ == 1) partsInFirst_ = 1;
    entries_[static_cast<std::size_t>(index)] = true;
  }

  void Finish() {
    // With no sub-meshes listed the mesh counts as one piece, as the merged form does. A single
    // group made of one part keeps its entry.
    if (groups_ == 1 && partsInFirst_ > 1) mesh_.subMeshes.clear();
    mesh_.RecalculateBounds();
  }

 private:
  engine::Mesh& mesh_;
  std::vector<bool>& entries_;
  std::uint64_t key_ = 0;
  int groups_ = 0;
  int partsInFirst_ = 0;
};

const Matrix4x4* Placing(const Matrix4x4& m) { return m.isIdentity() ? nullptr : &m; }

// The walk goes on to the top and overwrites `root` on the way, so the result is the highest
// enabled canvas, not the nearest; null when there is none.
engine::Canvas* RootCanvas(const engine::Component& component) {
  engine::Canvas* root = nullptr;
  for (const engine::Transform* at = &component.transform(); at != nullptr; at = at->parent()) {
    if (auto* canvas = at->gameObject().GetComponent<engine::Canvas>()) {
      if (canvas->enabled()) root = canvas;
    }
  }
  return root;
}

// An axis of zero scale is treated as 1, which avoids a division by zero.
Matrix4x4 InverseScale(Vector3 scale) {
  const auto inv = [](float s) { return NearZero(s) ? 1.0F : 1.0F / s; };
  return Matrix4x4::Scale({inv(scale.x), inv(scale.y), inv(scale.z)});
}

// The nearest sort layer on the system's object or above it.
const KarvoParticleSortLayer* Owner(const engine::ParticleSystem& system) {
  for (const engine::Transform* at = &system.transform(); at != nullptr; at = at->parent()) {
    if (auto* layer = at->gameObject().GetComponent<KarvoParticleSortLayer>()) return layer;
  }
  return nullptr;
}

}  // namespace

// The texture of the sheet's first sprite, and null unless the sheet is enabled in Sprites mode.
// It is the texture that both the grouping key and the material copy depend on.
std::shared_ptr<const engine::Texture2D> SpriteTexture(const engine::ParticleSystem& system) {
  const auto& sheet = system.textureSheetAnimation;
  if (!sheet.enabled || sheet.mode != engine::ParticleSystemAnimationMode::Sprites) return nullptr;
  const auto sprite = sheet.GetSprite(0);
  return sprite != nullptr ? sprite->texture() : nullptr;
}

// The material's instance id fills the high 32 bits and the sprite texture's id the low 32: ids 5
// and 7 give (5 << 32) + 7. The casts to 32 bits keep a negative id from spilling into the other
// half. Zero means there is no renderer or material, and Bake leaves such a part out. Trails
// ignore the sprite texture, as UpdateMaterial does.
std::uint64_t MaterialKey(const engine::ParticleSystem& system, bool trail) {
  const auto* renderer = system.gameObject().GetComponent<engine::ParticleSystemRenderer>();
  if (renderer == nullptr) return 0;
  const auto& material = trail ? renderer->trailMaterial : renderer->sharedMaterial;
  if (material == nullptr) return 0;
  std::uint64_t key =
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(material->GetInstanceID())) << 32U;
  if (!trail) {
    if (const auto texture = SpriteTexture(system)) {
      key += static_cast<std::uint32_t>(texture->GetInstanceID());
    }
  }
  return key;
}

KarvoParticleSortLayer::KarvoParticleSortLayer() { raycastTarget = false; }

void KarvoParticleSortLayer::DropDestroyed() {
  std::erase_if(m_Particles, [](const auto& system) { return system == nullptr; });
}

void KarvoParticleSortLayer::Play() {
  DropDestroyed();
  for (auto& system : m_Particles) system->Play();
}

void KarvoParticleSortLayer::Pause() {
  DropDestroyed();
  for (auto& system : m_Particles) system->Pause();
}

void KarvoParticleSortLayer::Stop() {
  DropDestroyed();
  for (auto& system : m_Particles) system->Stop();
}

void KarvoParticleSortLayer::Clear() {
  DropDestroyed();
  for (auto& system : m_Particles) system->Clear();
}

void KarvoParticleSortLayer::SetParticleSystemInstance(engine::GameObject* instance,
                                                       bool destroyOldParticles) {
  if (instance == nullptr || !instance->IsAlive()) return;
  // A copy of the child list, since destroying children or re-parenting the instance may change
  // the original during the walk.
  const std::vector<engine::Transform*> children = transform().children();
  for (engine::Transform* child : children) {
    if (&child->gameObject() == instance) continue;
    child->gameObject().SetActive(false);
    if (destroyOldParticles) engine().Destroy(&child->gameObject());
  }
  instance->transform().SetParent(&transform(), false);
  instance->transform().set_localPosition({0, 0, 0});
  // Only the instance's own subtree is searched, so systems under the old children drop out of the
  // list even when those children are merely deactivated.
  RefreshParticles(instance);
}

void KarvoParticleSortLayer::SetParticleSystemPrefab(const nlohmann::json* document) {
  if (document == nullptr) return;
  engine::GameObject& copy = engine().Instantiate(*document);
  SetParticleSystemInstance(&copy, true);
}

void KarvoParticleSortLayer::RefreshParticles() { RefreshParticles(&gameObject()); }

void KarvoParticleSortLayer::RefreshParticles(engine::GameObject* root) {
  if (root == nullptr || !root->IsAlive()) return;
  m_Particles.clear();
  // Depth first, parents before children; inactive objects and what lies below them are left out.
  std::vector<engine::Transform*> pending{&root->transform()};
  while (!pending.empty()) {
    engine::Transform* at = pending.back();
    pending.pop_back();
    if (!at->gameObject().activeSelf()) continue;
    for (auto* system : at->gameObject().GetComponents<engine::ParticleSystem>()) {
      m_Particles.emplace_back(system);
    }
    const auto& children = at->children();
    // Pushed in reverse so that the first child is popped first; the list then follows the
    // hierarchy order, which is also the order in which parts are baked.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      pending.push_back(*child);
  }
  // Systems below a nested sort layer belong to that layer; without this test both would draw
  // them.
  std::erase_if(m_Particles,
                [this](const auto& system) { return system == nullptr || Owner(*system) != this; });
  for (auto& system : m_Particles) {
    auto& sheet = system->textureSheetAnimation;
    if (sheet.mode == engine::ParticleSystemAnimationMode::Sprites && sheet.uvChannelMask == 0) {
      sheet.uvChannelMask = 1;
    }
  }
  // While the layer is active it draws the systems itself, so their own renderers are turned off;
  // an inactive layer hands the drawing back to them.
  SetRenderersEnabled(!isActiveAndEnabled());
  materialDirty_ = true;
  SetVerticesDirty();
}

void KarvoParticleSortLayer::SetRenderersEnabled(bool value) {
  DropDestroyed();
  for (auto& system : m_Particles) {
    if (auto* renderer = system->gameObject().GetComponent<engine::ParticleSystemRenderer>()) {
      renderer->enabled = value;
    }
  }
}

// The transform's scale is driven only while the layer is active; OnEnable and OnDisable bring
// drivesScale_ in line when that changes.
void KarvoParticleSortLayer::set_ignoreCanvasScaler(bool value) {
  m_IgnoreCanvasScaler = value;
  drivesScale_ = value && isActiveAndEnabled();
}

void KarvoParticleSortLayer::set_scale(float value) {
  const float clamped = std::isfinite(value) ? std::max(value, kMinScale) : kMinScale;
  m_Scale3D = {clamped, clamped, clamped};
}

void KarvoParticleSortLayer::set_scale3D(Vector3 value) {
  // A NaN axis fails every comparison, so it falls through to Clamped and is stored as kMinScale.
  if (Near(m_Scale3D.x, value.x, 1e-5F) && Near(m_Scale3D.y, value.y, 1e-5F) &&
      Near(m_Scale3D.z, value.z, 1e-5F)) {
    return;
  }
  m_Scale3D = Clamped(value);
}

void KarvoParticleSortLayer::set_activeMeshIndices(const std::vector<bool>& value) {
  // Equal flags keep the current materials, so a steady effect does not rebuild them at each bake.
  // A change that leaves the flags alone, such as a new list of systems, has to go through
  // materialDirty_ and Rebuild instead.
  if (value == activeMeshIndices_) return;
  activeMeshIndices_ = value;
  UpdateMaterial();
}

const std::shared_ptr<const engine::Material>& KarvoParticleSortLayer::materialForRendering() {
  return canvasRenderer().material();
}

void KarvoParticleSortLayer::Rebuild(const engine::GraphicGeometry& /*geometry*/) {
  if (!materialDirty_) return;
  materialDirty_ = false;
  UpdateMaterial();
}

// The ordinary graphic pass contributes no geometry; what is drawn comes from the mesh that
// Refresh copies to the renderer.
void KarvoParticleSortLayer::OnPopulateMesh(engine::Mesh& mesh,
                                            const engine::GraphicGeometry& /*geometry*/) {
  mesh.Clear();
}

// Counts the active masks above the layer; one on its own object is not counted. The canvas test
// comes after the count, so a mask on the root canvas object is still included before the walk
// stops.
int KarvoParticleSortLayer::StencilDepth() const {
  if (!maskable) return 0;
  int depth = 0;
  for (const engine::Transform* at = transform().parent(); at != nullptr; at = at->parent()) {
    const auto* mask = at->gameObject().GetComponent<engine::Mask>();
    if (mask != nullptr && mask->IsActive()) ++depth;
    const auto* canvas = at->gameObject().GetComponent<engine::Canvas>();
    if (canvas != nullptr && canvas->enabled() && canvas->isRootCanvas()) break;
  }
  return depth;
}

std::shared_ptr<const engine::Material> KarvoParticleSortLayer::ModifiedMaterial(
    const std::shared_ptr<const engine::Material>& base,
    const std::shared_ptr<const engine::Texture2D>& texture) {
  std::shared_ptr<const engine::Material> result = base;
  const int depth = std::min(StencilDepth(), engine::Mask::kMaxDepth);
  if (depth > 0 && result != nullptr) {
    // One bit per enclosing mask: depth 2 gives bits 3, so drawing passes only where both masks
    // have marked the stencil.
    const int bits = (1 << depth) - 1;
    result = engine::StencilMaterial::Add(result, bits, engine::StencilOp::Keep,
                                          engine::StencilCompare::Equal, 15, bits, bits);
    maskMaterials_.push_back(result);
  }
  if (texture == nullptr && m_AnimatableProperties.empty()) return result;
  // Layers with animatable properties use their own instance id and so get a private copy; with id
  // 0 the copy is shared by all layers with the same base and texture.
  const int id = m_AnimatableProperties.empty() ? 0 : GetInstanceID();
  auto copy = BetterMaterial::Add(result, texture, id);
  // Both lists record what was taken from the material caches, one entry per Add, so that
  // UpdateMaterial can release exactly that. A base returned unchanged is in neither list.
  modifiedMaterials_.push_back(copy);
  return copy;
}

namespace {

// Released one frame late: the copies in use move here while the new ones are taken, so that a
// material kept from one bake to the next is never dropped to zero in between.
std::vector<std::shared_ptr<const engine::Material>>& PreviousMasks() {
  static std::vector<std::shared_ptr<const engine::Material>> list;
  return list;
}
std::vector<std::shared_ptr<const engine::Material>>& PreviousModified() {
  static std::vector<std::shared_ptr<const engine::Material>> list;
  return list;
}

}  // namespace

// Takes new references before it gives up the old ones. The static lists hold the old references
// only during this call and are emptied before it returns; releasing first would destroy and
// recreate a material that is still wanted.
void KarvoParticleSortLayer::UpdateMaterial() {
  auto& previousMasks = PreviousMasks();
  auto& previousModified = PreviousModified();
  previousMasks.insert(previousMasks.end(), maskMaterials_.begin(), maskMaterials_.end());
  previousModified.insert(previousModified.end(), modifiedMaterials_.begin(),
                          modifiedMaterials_.end());
  maskMaterials_.clear();
  modifiedMaterials_.clear();

  engine::CanvasRenderer& renderer = canvasRenderer();
  int n = static_cast<int>(std::count(activeMeshIndices_.begin(), activeMeshIndices_.end(), true));
  DropDestroyed();
  if (n > 0 && isActiveAndEnabled() && !m_Particles.empty()) {
    n = std::min(n, kMaxMaterials);
    renderer.set_materialCount(n);
    // `j` is the material slot and moves on only when a flagged part gets a material. Flags true,
    // false, true, true give three slots: the first system's particles, the second's particles,
    // then the second's trails.
    int j = 0;
    for (std::size_t i = 0; i < m_Particles.size() && j < n; ++i) {
      const std::size_t particlesEntry = i * 2;
      if (particlesEntry >= activeMeshIndices_.size()) break;
      const auto& system = *m_Particles[i];
      const auto* own = system.gameObject().GetComponent<engine::ParticleSystemRenderer>();
      if (own == nullptr) continue;
      if (activeMeshIndices_[particlesEntry] && own->sharedMaterial != nullptr) {
        renderer.SetMaterial(ModifiedMaterial(own->sharedMaterial, SpriteTexture(system)), j);
        ++j;
      }
      if (particlesEntry + 1 >= activeMeshIndices_.size()) break;
      if (j < n && activeMeshIndices_[particlesEntry + 1] && own->trailMaterial != nullptr) {
        renderer.SetMaterial(ModifiedMaterial(own->trailMaterial, nullptr), j);
        ++j;
      }
    }
  } else {
    renderer.Clear();
  }

  for (const auto& material : previousMasks) engine::StencilMaterial::Remove(material);
  for (const auto& material : previousModified) BetterMaterial::Remove(material);
  previousMasks.clear();
  previousModified.clear();
}

// Does nothing until OnEnable has rented a mesh, and needs an enabled canvas above and a canvas
// renderer.
void KarvoParticleSortLayer::Refresh() {
  if (!IsAlive() || bakedMesh_ == nullptr) return;
  auto* renderer = GetComponent<engine::CanvasRenderer>();
  engine::Canvas* root = RootCanvas(*this);
  if (root == nullptr || renderer == nullptr) return;
  raycastTarget = false;
  if (m_IgnoreCanvasScaler) {
    // The scale has to be set before Bake, which reads lossyScale. With a root canvas scaled 0.5
    // the layer's local scale becomes 2, and Bake multiplies the particle scale by 0.5 in turn.
    const Vector3 s = root->transform().localScale();
    const auto inv = [](float x) { return NearZero(x) ? 1.0F : 1.0F / x; };
    const Vector3 target{inv(s.x), inv(s.y), inv(s.z)};
    if (!(transform().localScale() == target)) transform().set_localScale(target);
  }
  Bake();
  renderer->CopyMesh(*bakedMesh_);
}

void KarvoParticleSortLayer::Bake() {
  using Helper = KarvoParticleSortLayerMeshHelper;
  Helper::Clear();
  bakedMesh_->Clear();
  engine::Canvas* rootCanvas = RootCanvas(*this);
  const Vector3 here = transform().position();
  const engine::Quaternion turn = transform().rotation();
  const bool turned = !turn.isIdentity();
  // Undoes the layer's scale and rotation, which the canvas applies again when it draws the mesh.
  // The rotation is skipped when it is identity.
  const Matrix4x4 root = turned ? Matrix4x4::Rotate(engine::Quaternion::Inverse(turn)) *
                                      InverseScale(transform().lossyScale())
                                : InverseScale(transform().lossyScale());
  Vector3 s = m_Scale3D;
  if (m_IgnoreCanvasScaler && rootCanvas != nullptr) {
    s = Vector3::Scale(s, rootCanvas->transform().localScale());
  }
  const Matrix4x4 scaleMatrix = Matrix4x4::Scale(s);
  // Still the flags of the previous bake. OnEnable clears them, so a position cached before the
  // layer was disabled cannot cause a sudden shift.
  const bool wasActive = std::find(activeMeshIndices_.begin(), activeMeshIndices_.end(), true) !=
                         activeMeshIndices_.end();
  Vector3 d{0, 0, 0};
  if (wasActive) {
    // World-space particles are drawn scaled about the layer, so they would drift when it moves.
    // At scale 4 a move of 8 shifts the picture by 8 - 4 * 8 = -24; moving each particle by 8 * (1
    // - 1/4) = 6 adds 4 * 6 = 24 and cancels it. At scale 1 the shift is zero.
    const auto follow = [](float delta, float axis) {
      return delta * (1.0F - 1.0F / std::max(kMinScale, axis));
    };
    const Vector3 moved = here - cachedPosition_;
    d = {follow(moved.x, s.x), follow(moved.y, s.y), follow(moved.z, s.z)};
  }
  cachedPosition_ = here;
  const bool shifted = !(d == Vector3{0, 0, 0});
  const bool faded = canvasRenderer().GetInheritedAlpha() < 1e-4F;

  auto& allMesh = Helper::allMesh();
  // Baking straight onto the layer's mesh gives what baking parts and merging them would, except
  // where the merge would refuse a total past the most a mesh may hold: then the parts are made.
  std::size_t most = 0;
  for (const auto& handle : m_Particles) {
    const engine::ParticleSystem* system = handle.Get();
    if (system == nullptr || !system->IsAlive()) continue;
    const auto* psr = system->gameObject().GetComponent<engine::ParticleSystemRenderer>();
    if (psr != nullptr) most += psr->MostBakedVertices();
  }
  const bool direct = most <= engine::Mesh::kMaxVertices;
  AppendedGroups appended(*bakedMesh_, allMesh);
  for (std::size_t i = 0; i < m_Particles.size(); ++i) {
    // Two flags are added even for a system that is skipped below, so that entry i * 2 keeps
    // pointing at system i.
    allMesh.push_back(false);
    allMesh.push_back(false);
    engine::ParticleSystem* system = m_Particles[i].Get();
    if (system == nullptr || !system->IsAlive() || system->particleCount() == 0) continue;
    auto* psr = system->gameObject().GetComponent<engine::ParticleSystemRenderer>();
    if (psr == nullptr || (psr->sharedMaterial == nullptr && psr->trailMaterial == nullptr)) {
      continue;
    }
    const auto space = system->main.simulationSpace;
    Matrix4x4 m = Matrix4x4::Identity();
    if (&system->gameObject() != &gameObject()) {
      // For a system on another object, a local-space mesh is placed by the system's offset from
      // the layer; in the other spaces the layer's position is subtracted from world coordinates.
      if (space == engine::ParticleSystemSimulationSpace::Local) {
        const Vector3 relative = root.MultiplyVector(system->transform().position() - here);
        m = Matrix4x4::Translate(relative) * root;
      } else {
        m = root * Matrix4x4::Translate(here * -1.0F);
      }
    } else {
      // Without rotation the inverse is built from position and scale alone.
      const Matrix4x4 worldToLocal =
          turned
              ? transform().worldToLocalMatrix()
              : (Matrix4x4::Translate(here) * Matrix4x4::Scale(transform().lossyScale())).inverse();
      switch (space) {
        case engine::ParticleSystemSimulationSpace::Local:
          m = root;
          break;
        case engine::ParticleSystemSimulationSpace::World:
          m = worldToLocal;
          break;
        case engine::ParticleSystemSimulationSpace::Custom:
          m = system->main.customSimulationSpace != nullptr
                  ? worldToLocal *
                        Matrix4x4::Translate(system->main.customSimulationSpace->position())
                  : root;
          break;
      }
    }
    m = scaleMatrix * m;

    if (space == engine::ParticleSystemSimulationSpace::World && shifted) {
      // The buffer is shared by all layers, so it is made large enough first and only the `count`
      // particles just read are written back.
      auto& buffer = KarvoParticleSortLayerUpdater::s_Particles();
      KarvoParticleSortLayerUpdater::EnsureParticleBuffer(
          static_cast<std::size_t>(system->particleCount()));
      const int count = system->GetParticles(buffer);
      for (int k = 0; k < count; ++k) {
        auto& p = buffer[static_cast<std::size_t>(k)];
        p.position = p.position + d;
      }
      system->SetParticles(
          std::span<const engine::Particle>(buffer.data(), static_cast<std::size_t>(count)));
    }
    // A layer faded out entirely bakes nothing, so all its flags stay false: its materials are
    // cleared, and the next bake applies no shift.
    if (faded) continue;

    const auto index = static_cast<int>(i * 2);
    const bool bakeable =
        psr->renderMode != engine::ParticleSystemRenderMode::None &&
        !(psr->renderMode == engine::ParticleSystemRenderMode::Mesh && psr->mesh == nullptr);
    const std::uint64_t particleKey = MaterialKey(*system, false);
    const std::uint64_t trailKey = MaterialKey(*system, true);
    const bool particlesWanted = bakeable && particleKey != 0;
    const bool trailsWanted = system->trails.enabled && trailKey != 0;
    if (direct) {
      const Matrix4x4 trailMatrix =
          system->worldSpaceTrails()
              ? m * Matrix4x4::Translate(system->transform().position() * -1.0F)
              : m;
      // Taken before the bake appends to the mesh. Particle indices come first and trails follow:
      // from 300, with 60 particle indices, the trails start at 360.
      const auto first = static_cast<std::uint32_t>(bakedMesh_->triangles.size());
      const auto added = psr->BakeMeshesInto(*bakedMesh_, {particlesWanted, Placing(m)},
                                             {trailsWanted, Placing(trailMatrix)}, true);
      appended.Add(index, particleKey, first, added.particleVertices, added.particleIndices);
      appended.Add(index + 1, trailKey, first + added.particleIndices, added.trailVertices,
                   added.trailIndices);
      continue;
    }
    engine::Mesh* particleMesh = particlesWanted ? MeshPool::Rent() : nullptr;
    engine::Mesh* trailMesh = trailsWanted ? MeshPool::Rent() : nullptr;
    // One walk over the particles bakes both, each particle's colour worked out once.
    const auto baked = psr->BakeMeshes(particleMesh, trailMesh, true);
    if (particleMesh != nullptr) Helper::Push(index, particleKey, particleMesh, m);
    if (trailMesh != nullptr) {
      if (baked.trails) {
        const bool worldTrails = system->worldSpaceTrails();
        Helper::Push(
            index + 1, trailKey, trailMesh,
            worldTrails ? m * Matrix4x4::Translate(system->transform().position() * -1.0F) : m);
      } else {
        // A trail mesh that received no trails is not pushed to the helper, so it goes back to the
        // pool here.
        MeshPool::Return(trailMesh);
      }
    }
  }
  // Stores the flags and, if they changed, rebuilds the materials. It has to come before the last
  // Helper::Clear, while the helper's list still describes this bake.
  set_activeMeshIndices(allMesh);
  if (direct) {
    appended.Finish();
  } else {
    Helper::CombineMesh(*bakedMesh_);
  }
  Helper::Clear();
}

void KarvoParticleSortLayer::OnEnable() {
  // With no flags set, the first bake that draws anything counts as a change and assigns the
  // materials.
  activeMeshIndices_.clear();
  KarvoParticleSortLayerUpdater::Register(this);
  SetRenderersEnabled(false);
  drivesScale_ = m_IgnoreCanvasScaler;
  bakedMesh_ = MeshPool::Rent();
  // The bake runs before the interface is walked, so the renderer must be there already.
  canvasRenderer();
  MaskableGraphic::OnEnable();
  materialDirty_ = true;
  if (m_IsTrail) {
    engine::Log::Warning(fmt::format(
        "[KarvoParticleSortLayer] The KarvoParticleSortLayer component should be removed: "
        "{}\nReason: KarvoParticleSortLayer for trails is no longer needed.",
        gameObject().name()));
    // Set before disabling, because OnDisable reads it to leave the systems' own renderers
    // switched off.
    markedForRemoval_ = true;
    set_enabled(false);
    return;
  }
  if (m_Particles.empty()) RefreshParticles();
}

void KarvoParticleSortLayer::OnDisable() {
  KarvoParticleSortLayerUpdater::Unregister(this);
  if (!markedForRemoval_) SetRenderersEnabled(true);
  drivesScale_ = false;
  // Clearing the pointer after the return makes Refresh stop early, so a pooled mesh is not
  // written to by a disabled layer.
  MeshPool::Return(bakedMesh_);
  bakedMesh_ = nullptr;
  if (auto* renderer = GetComponent<engine::CanvasRenderer>()) renderer->Clear();
}

void KarvoParticleSortLayer::Start() { StartCoroutine(RestartSubEmittersAndPrewarm()); }

// If a playing system in the list, or one below it, uses prewarm, all listed systems are stopped
// and cleared, then played again a frame later. The search ends at the first match, and without
// one nothing is touched.
engine::Routine KarvoParticleSortLayer::RestartSubEmittersAndPrewarm() {
  bool restart = false;
  DropDestroyed();
  for (auto& system : m_Particles) {
    std::vector<engine::Transform*> pending{&system->transform()};
    while (!pending.empty() && !restart) {
      engine::Transform* at = pending.back();
      pending.pop_back();
      for (auto* below : at->gameObject().GetComponents<engine::ParticleSystem>()) {
        if (below->isPlaying() && below->main.prewarm) restart = true;
      }
      pending.insert(pending.end(), at->children().begin(), at->children().end());
    }
  }
  if (!restart) co_return;
  for (auto& system : m_Particles) {
    system->Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  }
  co_await engine::NextFrame{};
  for (auto& system : m_Particles) {
    // Systems may have been destroyed during the frame of waiting, so each is checked again.
    if (system != nullptr) system->Play();
  }
}

}  // namespace karvo::ui_extensions
