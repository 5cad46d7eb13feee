#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"

namespace engine {

class ParticleSystem;

enum class ParticleSystemRenderMode {
  Billboard,
  Stretch,
  HorizontalBillboard,
  VerticalBillboard,
  Mesh,
  None
};

// Draws the particles of the ParticleSystem on its object. Cameras here all look straight down
// the z axis at the x-y plane, so a billboard is a quad in that plane turned by the particle's
// rotation, a horizontal billboard lies in the x-z plane (edge-on, as seen), and a stretched one
// lies along the particle's velocity.
class ParticleSystemRenderer : public Component {
 public:
  // The most vertices a particle mesh may have; bigger ones are not drawn.
  static constexpr std::size_t kMaxParticleMeshVertices = 4096;

  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  std::shared_ptr<const Material> sharedMaterial;
  std::shared_ptr<const Material> trailMaterial;
  // For render mode Mesh.
  std::shared_ptr<const engine::Mesh> mesh;
  float lengthScale = 2.0F;
  float velocityScale = 0.0F;
  int sortingOrder = 0;
  // Off while something else draws the particles (an interface layer that bakes them).
  bool enabled = true;

  // The materials as a list: the particles' one, then the trails' one when there is one.
  int materialCount() const noexcept;
  std::shared_ptr<const Material> GetMaterial(int index) const noexcept;

  // Replaces `out` with the particles' quads (or meshes) as they look now. With useTransform
  // local-space particles are scaled by the system's transform but left relative to its
  // position; world-space particles are in world coordinates either way. Vertex colours carry each
  // particle's current colour; texture-sheet frames pick the UVs. Returns false, leaving `out`
  // empty, when there is no system, or the particle mesh is unusable (logged once), or the result
  // would pass Mesh::kMaxVertices.
  bool BakeMesh(engine::Mesh& out, bool useTransform = true);
  // The same for the trails: a strip through each trail's points to its particle, as wide as
  // width over trail says, coloured by colour over trail (times the particle's colour when the
  // trail inherits it). False when trails are off or there is nothing to bake. World-space
  // trails of a local system come out in world coordinates, head included.
  bool BakeTrailsMesh(engine::Mesh& out, bool useTransform = true);

  // What BakeMeshes baked: each as BakeMesh and BakeTrailsMesh would answer.
  struct Baked {
    bool particles = false;
    bool trails = false;
  };
  // Both bakes in one walk over the particles, each particle's colour worked out once for its
  // quad and its trail; either output may be null (not baked, answered false).
  Baked BakeMeshes(engine::Mesh* particles, engine::Mesh* trails, bool useTransform = true);

  // One kind of geometry for BakeMeshesInto: whether to bake it, and the matrix its positions go
  // through (none: as baked).
  struct Into {
    bool wanted = false;
    const Matrix4x4* matrix = nullptr;
  };
  // What BakeMeshesInto added, of each kind.
  struct Appended {
    std::uint32_t particleVertices = 0;
    std::uint32_t particleIndices = 0;
    std::uint32_t trailVertices = 0;
    std::uint32_t trailIndices = 0;
  };
  // Both bakes appended to `target` in the one walk, the particles' geometry first, then the
  // trails', indices numbered from the vertices already there: what BakeMeshes into meshes of
  // their own merged onto `target` by Mesh::CombineMeshes with these matrices would add, without
  // the second copy. A kind BakeMeshes would refuse adds nothing. The target's bounds are left
  // for the caller to work out once it is complete.
  Appended BakeMeshesInto(engine::Mesh& target, const Into& particles, const Into& trails,
                          bool useTransform = true);
  // The most vertices BakeMeshesInto could add for the particles there are now.
  std::size_t MostBakedVertices() const;

 private:
  // BakeMeshes with the outputs already cleared, or, given `added`, BakeMeshesInto.
  Baked Bake(engine::Mesh* particlesOut, engine::Mesh* trailsOut,
             std::array<const Matrix4x4*, 2> into, bool useTransform, Appended* added);
  // Whether `mesh` may be drawn per particle; says once when it may not.
  bool UsableParticleMesh();

  bool warnedMesh_ = false;
  // Each particle's colour and size for the bake under way; kept so a steady bake does not
  // allocate.
  struct Look {
    Color color;
    float size = 0.0F;
  };
  std::vector<Look> looks_;
};

}  // namespace engine
