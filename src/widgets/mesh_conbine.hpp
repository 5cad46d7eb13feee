#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/animator.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/routine.hpp"

// Cuts the draw calls of a built scene: the mesh renderers below the objects it is handed are
// grouped by material and each group is merged into one mesh on a "Merge" object below this
// component, one material per frame; the sources are switched off, their animators paused.
// A later merge of a material folds the earlier merged mesh into the new one.
class MeshConbine : public engine::Behaviour {
 public:
  using Event = std::function<void()>;
  using RendererList = std::vector<engine::WeakRef<engine::MeshRenderer>>;

  // Materials in order of first appearance; each with the renderers of the current merge.
  std::vector<std::pair<std::shared_ptr<const engine::Material>, RendererList>> result;
  std::vector<
      std::pair<std::shared_ptr<const engine::Material>, engine::WeakRef<engine::GameObject>>>
      merged;
  std::vector<engine::WeakRef<engine::Animator>> anims;

  // Nothing to merge when `merge` has no children; the callback still runs at the end.
  void Merge(engine::GameObject* merge, Event callback);
  void Merge(const std::vector<engine::GameObject*>& merges, Event callback);
  void StartAnim();
  void ShowMerges();
  void HideMerges();
  // Destroys the merge objects and forgets the paused animators; the sources stay switched off.
  void InitCollections();

  // The merge object of a material, or null.
  engine::GameObject* MergeObjectFor(const std::shared_ptr<const engine::Material>& material) const;

 private:
  void Collect(engine::GameObject& root, std::vector<engine::MeshRenderer*>& renderers);
  engine::Routine MergeRoutine(std::vector<engine::WeakRef<engine::MeshRenderer>> renderers,
                               Event callback);
  void MergeGroup(const std::shared_ptr<const engine::Material>& material, RendererList& group);

  bool collectionsMade_ = false;
};
