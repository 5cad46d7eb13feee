/*
 * Merges the meshes of scene objects by material, spreading the work over frames. Both Merge calls
 * collect renderers at once, then start MergeRoutine, which fills result with one group per
 * material and passes each group to MergeGroup. The merged list remembers the object made for each
 * material, so later merges reuse it and ShowMerges and HideMerges can switch it. The anims list
 * gathers disabled animators over successive merges until InitCollections clears it, so StartAnim
 * has to be called before that.
 */
#include "widgets/mesh_conbine.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/engine/mesh.hpp"

namespace {

constexpr std::size_t kSingleCapacity = 15;
constexpr std::size_t kListCapacity = 50;
constexpr std::size_t kAnimatorCapacity = 50;

}  // namespace

void MeshConbine::Collect(engine::GameObject& root, std::vector<engine::MeshRenderer*>& renderers) {
  // Depth first, parents before children; inactive objects and what lies below them are left out.
  std::vector<engine::Transform*> pending{&root.transform()};
  while (!pending.empty()) {
    engine::Transform* at = pending.back();
    pending.pop_back();
    engine::GameObject& object = at->gameObject();
    if (!object.activeSelf()) continue;
    for (auto* renderer : object.GetComponents<engine::MeshRenderer>())
      renderers.push_back(renderer);
    for (auto* animator : object.GetComponents<engine::Animator>()) {
      // Animators are disabled during collection, before the routine combines any mesh, and
      // remembered so that StartAnim can enable them again.
      animator->set_enabled(false);
      anims.emplace_back(animator);
    }
    const auto& children = at->children();
    // The stack hands back the last entry first, so children are pushed in reverse to be visited
    // in their own order.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      pending.push_back(*child);
  }
}

void MeshConbine::Merge(engine::GameObject* merge, Event callback) {
  // The capacity is reserved once; later merges append to the same list.
  if (!collectionsMade_) {
    anims.reserve(kAnimatorCapacity);
    collectionsMade_ = true;
  }
  result.clear();
  std::vector<engine::MeshRenderer*> renderers;
  renderers.reserve(kSingleCapacity);
  if (merge != nullptr && merge->IsAlive() && merge->transform().childCount() > 0) {
    Collect(*merge, renderers);
  }
  // The raw pointers become weak references here, because the routine runs across frames in which
  // a renderer may be destroyed.
  StartCoroutine(MergeRoutine({renderers.begin(), renderers.end()}, std::move(callback)));
}

void MeshConbine::Merge(const std::vector<engine::GameObject*>& merges, Event callback) {
  if (!collectionsMade_) {
    anims.reserve(kAnimatorCapacity);
    collectionsMade_ = true;
  }
  result.clear();
  std::vector<engine::MeshRenderer*> renderers;
  renderers.reserve(kListCapacity);
  for (engine::GameObject* object : merges) {
    // Unlike the single-object call, this one also accepts objects without children and collects
    // the renderers on the object itself.
    if (object != nullptr && object->IsAlive()) Collect(*object, renderers);
  }
  StartCoroutine(MergeRoutine({renderers.begin(), renderers.end()}, std::move(callback)));
}

engine::Routine MeshConbine::MergeRoutine(
    std::vector<engine::WeakRef<engine::MeshRenderer>> renderers, Event callback) {
  for (const auto& renderer : renderers) {
    if (renderer == nullptr || renderer->material == nullptr) continue;
    // Materials are matched by pointer, not by content. Renderers using A, B, A give two groups, A
    // with two entries and B with one.
    auto group = std::find_if(result.begin(), result.end(),
                              [&](const auto& entry) { return entry.first == renderer->material; });
    if (group == result.end()) {
      result.emplace_back(renderer->material, RendererList{});
      group = result.end() - 1;
    }
    group->second.push_back(renderer);
  }
  // The loop goes by index and reads result afresh after each suspension, so no iterator is held
  // across co_await.
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (result[i].second.empty()) continue;
    MergeGroup(result[i].first, result[i].second);
    co_await engine::NextFrame{};
  }
  // This runs one frame after the last group is merged; with no groups there is no wait in the
  // routine.
  if (callback) callback();
}

engine::GameObject* MeshConbine::MergeObjectFor(
    const std::shared_ptr<const engine::Material>& material) const {
  for (const auto& [key, object] : merged) {
    if (key == material) return object.Get();
  }
  return nullptr;
}

void MeshConbine::MergeGroup(const std::shared_ptr<const engine::Material>& material,
                             RendererList& group) {
  engine::GameObject* target = MergeObjectFor(material);
  if (target == nullptr) {
    target = &engine().CreateGameObject("Merge");
    target->AddComponent<engine::MeshFilter>();
    target->AddComponent<engine::MeshRenderer>().material = material;
    // An entry whose object has been destroyed also leads here, so it is removed first to keep one
    // entry per material.
    std::erase_if(merged, [&](const auto& entry) { return entry.first == material; });
    merged.emplace_back(material, target);
  }
  target->transform().SetParent(&transform(), true);
  auto* own = target->GetComponent<engine::MeshRenderer>();
  // Adding the merge object's own renderer carries its earlier mesh into the new one. The search
  // prevents a double entry when collection already found that renderer below the given objects.
  if (std::find(group.begin(), group.end(), engine::WeakRef<engine::MeshRenderer>(own)) ==
      group.end()) {
    group.emplace_back(own);
  }
  std::vector<engine::CombineInstance> inputs;
  // The combine inputs hold raw mesh pointers; this list keeps the meshes alive until
  // CombineMeshes has run.
  std::vector<std::shared_ptr<const engine::Mesh>> held;
  for (const auto& renderer : group) {
    if (renderer == nullptr) continue;
    const auto mesh = renderer->DrawnMesh();
    if (mesh == nullptr) continue;
    held.push_back(mesh);
    // The matrix is taken before the merge object is moved to the origin, so its earlier mesh is
    // combined from where it stood.
    inputs.push_back({mesh.get(), 0, renderer->localToWorldMatrix()});
    // Renderers without a mesh were skipped above and stay active.
    renderer->gameObject().SetActive(false);
  }
  auto combined = std::make_shared<engine::Mesh>();
  combined->CombineMeshes(inputs, true, true);
  // The merged mesh is in world coordinates: its object sits at the world origin, unscaled.
  target->transform().set_position({0, 0, 0});
  target->GetComponent<engine::MeshFilter>()->sharedMesh = combined;
  own->mesh = combined;
  // The loop above may have switched off the merge object along with the sources, so it is
  // switched on last.
  target->SetActive(true);
}

void MeshConbine::StartAnim() {
  for (auto& animator : anims) {
    if (animator != nullptr) animator->set_enabled(true);
  }
}

void MeshConbine::ShowMerges() {
  for (auto& [material, object] : merged) {
    if (object != nullptr) object->SetActive(true);
  }
}

void MeshConbine::HideMerges() {
  for (auto& [material, object] : merged) {
    if (object != nullptr) object->SetActive(false);
  }
}

void MeshConbine::InitCollections() {
  for (auto& [material, object] : merged) {
    // Destroyed before the list is cleared, since merged is what finds these objects.
    if (object != nullptr) engine().Destroy(object.Get());
  }
  merged.clear();
  anims.clear();
}
