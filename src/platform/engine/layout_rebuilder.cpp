/*
 * Finds the active layout groups of a subtree and runs their steps in the order they depend on
 * each other. Marking a rectangle climbs to the root of its layout and queues that root with the
 * canvas updates. Rebuild later takes a queued component, looks the root up again and lays out
 * everything below it.
 */
#include "platform/engine/layout_rebuilder.hpp"

#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/layout_group.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/transform.hpp"

namespace engine {
namespace {

LayoutGroup* ActiveGroupOn(const Transform& node) {
  for (LayoutGroup* group : node.gameObject().GetComponents<LayoutGroup>()) {
    if (group->isActiveAndEnabled()) return group;
  }
  return nullptr;
}

// Climbs while the parent has both a RectTransform and an active group, and stops at the first
// that lacks either. With groups on A and B in A > B > C, the root of C is A; without the group on
// B, it is C itself.
RectTransform& LayoutRootOf(RectTransform& rect) {
  RectTransform* root = &rect;
  for (Transform* parent = rect.transform().parent(); parent != nullptr;
       parent = parent->parent()) {
    auto* placement = parent->gameObject().GetComponent<RectTransform>();
    if (placement == nullptr || ActiveGroupOn(*parent) == nullptr) break;
    root = placement;
  }
  return *root;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& layoutRoot) {
  // Parents before children, walked without recursion: hierarchies made by scripts can be deep.
  std::vector<LayoutGroup*> groups;
  std::vector<const Transform*> pending{&layoutRoot.transform()};
  while (!pending.empty()) {
    const Transform* node = pending.back();
    pending.pop_back();
    // Children are pushed only further down, so skipping an inactive node skips its whole subtree.
    if (!node->gameObject().activeInHierarchy()) continue;
    for (LayoutGroup* group : node->gameObject().GetComponents<LayoutGroup>()) {
      if (group->isActiveAndEnabled()) groups.push_back(group);
    }
    // Only below a group does the order of children matter to anyone; the rest is searched.
    const auto& children = node->children();
    // Pushed last to first, so that siblings a, b, c come off the stack as a, b, c.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  // The list holds parents before their descendants, so reading it backwards gathers children
  // first.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it)
    (*it)->CalculateLayoutInputHorizontal();
  for (LayoutGroup* group : groups) group->SetLayoutHorizontal();
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->CalculateLayoutInputVertical();
  for (LayoutGroup* group : groups) group->SetLayoutVertical();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  rect.engine().canvasUpdates().RegisterCanvasElementForLayoutRebuild(LayoutRootOf(rect));
}

void LayoutRebuilder::Rebuild(Component& queued) {
  auto* placement = queued.gameObject().GetComponent<RectTransform>();
  if (placement == nullptr) return;
  // Most queued elements are graphics outside any layout: nothing to walk for them.
  const Transform* parent = placement->transform().parent();
  // A rectangle without a group still goes on when its parent has one, since that group places it.
  if (ActiveGroupOn(placement->transform()) == nullptr &&
      (parent == nullptr || ActiveGroupOn(*parent) == nullptr)) {
    return;
  }
  ForceRebuildLayoutImmediate(LayoutRootOf(*placement));
}

}  // namespace engine
