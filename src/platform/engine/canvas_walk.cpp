/*
 * Flattens each active root canvas into a list of placed graphics. WalkCanvases collects and sorts
 * the roots, and a Walker per canvas goes down the tree with its own stack: Enter works out what
 * an object inherits from its parent's Frame, adds the object's own groups and masks, emits its
 * graphic and pushes a Frame for its children. When the children are done, Walk emits the mask's
 * closing entry and pops. An object that Enter refuses pushes nothing, so its whole subtree is
 * left out.
 */
#include "platform/engine/canvas_walk.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/canvas.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/mask.hpp"
#include "platform/engine/rect_transform.hpp"

namespace engine {
namespace {

enum Problem { kOutOfRange = 1, kMasksTooDeep = 2 };

struct Frame {
  const Transform* node;
  LaidOutRect laid;
  std::optional<Rect> clip;
  std::optional<Rect> hitClip;
  int stencilLevel;
  float alpha;
  bool blocksRaycasts;
  std::size_t nextChild;
  // The mask shape to close once the children are done, as an index into the canvas's graphics.
  std::optional<std::size_t> openMask;
};

template <class T>
T* Enabled(const GameObject& object) {
  for (T* found : object.GetComponents<T>()) {
    if (found->enabled()) return found;
  }
  return nullptr;
}

// No value means unclipped, so rects that do not meet must give a zero-sized clip instead: outer
// {0, 0, 10, 10} with inner {20, 0, 5, 5} gives {0, 0, 0, 0}.
std::optional<Rect> Narrow(const std::optional<Rect>& outer, const Rect& inner) {
  if (!outer.has_value()) return inner;
  auto overlap = Intersect(*outer, inner);
  return overlap.has_value() ? overlap : Rect{outer->x, outer->y, 0.0F, 0.0F};
}

// Asks for both sizes above 0 and negates, so a not-a-number size counts as empty too.
bool IsEmpty(const std::optional<Rect>& clip) {
  return clip.has_value() && !(clip->width > 0.0F && clip->height > 0.0F);
}

float GroupAlpha(float alpha) {
  return std::isfinite(alpha) ? std::clamp(alpha, 0.0F, 1.0F) : 0.0F;
}

class Walker {
 public:
  Walker(Engine& engine, Vector2Int screen) : engine_(engine), screen_(screen) {}

  WalkedCanvas Walk(Canvas& canvas) {
    WalkedCanvas walked{&canvas, {}};
    out_ = &walked.graphics;
    const LaidOutRect root = LayOutRootCanvas(screen_, canvas.ScaleFactorFor(screen_));
    if (!Enter(canvas.transform(), root, nullptr)) return walked;
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      const auto& children = top.node->children();
      if (top.nextChild < children.size()) {
        // Steps past the child before anything can skip it or grow the stack, after which `top`
        // may dangle.
        const Transform* child = children[top.nextChild++];
        // activeSelf is enough, as the walk starts at an object active in the hierarchy and enters
        // only active children.
        if (!child->IsAlive() || !child->gameObject().activeSelf()) continue;
        const Vector3 scale = child->localScale();
        const Frame parent = top;  // Enter may grow the stack
        Enter(*child,
              LayOutChild(parent.laid, child->gameObject().GetComponent<RectTransform>(),
                          {scale.x, scale.y}, child->localRotation()),
              &parent);
        continue;
      }
      if (top.openMask.has_value()) {
        // The copy keeps the shape's level, clip and placement; only the role differs.
        PlacedGraphic end = (*out_)[*top.openMask];
        end.role = PlacedGraphic::Role::MaskEnd;
        out_->push_back(end);
      }
      stack_.pop_back();
    }
    return walked;
  }

 private:
  void Report(const GameObject& object, Problem problem, const std::string& message) {
    if (engine_.canvasUpdates().FirstReport(object, problem)) Log::Warning(message);
  }

  bool Enter(const Transform& node, const LaidOutRect& laid, const Frame* parent) {
    const GameObject& object = node.gameObject();
    const Rect screenRect = laid.toScreen.Map(laid.rect);
    if (!IsSaneScreenRect(screenRect) || !laid.toScreen.IsFinite()) {
      Report(object, kOutOfRange,
             "interface object " + object.name() +
                 " is not drawn: its rect is not a finite size and position within 1e6 pixels");
      return false;
    }
    Frame frame{&node,
                laid,
                parent != nullptr ? parent->clip : std::nullopt,
                parent != nullptr ? parent->hitClip : std::nullopt,
                parent != nullptr ? parent->stencilLevel : 0,
                parent != nullptr ? parent->alpha : 1.0F,
                parent != nullptr ? parent->blocksRaycasts : true,
                0,
                std::nullopt};
    // Under a parent at 0.5, a group of 0.5 gives 0.25, or 0.5 when it ignores parent groups. A
    // group that blocks raycasts does so only if those above it do, unless it ignores them.
    if (const auto* group = Enabled<CanvasGroup>(object)) {
      const bool fresh = group->ignoreParentGroups;
      frame.alpha = (fresh ? 1.0F : frame.alpha) * GroupAlpha(group->alpha);
      frame.blocksRaycasts = (fresh || frame.blocksRaycasts) && group->blocksRaycasts;
    }
    if (Enabled<RectMask2D>(object) != nullptr) {
      frame.clip = Narrow(frame.clip, screenRect);
      frame.hitClip = Narrow(frame.hitClip, screenRect);
      // Nothing below can show or be hit.
      if (IsEmpty(frame.clip)) return false;
    }
    Graphic* graphic = Enabled<Graphic>(object);
    if (graphic != nullptr && !graphic->isActiveAndEnabled()) graphic = nullptr;
    // A Mask works only through an enabled graphic; without one the children keep the outer level.
    const Mask* mask = graphic != nullptr ? Enabled<Mask>(object) : nullptr;
    if (mask != nullptr && frame.stencilLevel >= Mask::kMaxDepth) {
      Report(object, kMasksTooDeep,
             "interface object " + object.name() + " is not drawn: it lies below more than " +
                 std::to_string(Mask::kMaxDepth) + " masks");
      return false;
    }
    if (graphic != nullptr) {
      PlacedGraphic placed;
      placed.graphic = graphic;
      placed.role = mask != nullptr ? PlacedGraphic::Role::MaskShape : PlacedGraphic::Role::Plain;
      placed.geometry = {laid.rect, laid.toScreen.VerticalScale()};
      placed.toScreen = laid.toScreen;
      placed.screenRect = screenRect;
      // A graphic that is not maskable keeps no clip and level 0, so the masks above do not cut
      // it, but it still takes the groups' alpha.
      const auto* maskable = dynamic_cast<const MaskableGraphic*>(graphic);
      if (maskable != nullptr && maskable->maskable) {
        placed.clip = frame.clip;
        placed.hitClip = frame.hitClip;
        placed.stencilLevel = frame.stencilLevel;
      }
      placed.alpha = frame.alpha;
      placed.blocksRaycasts = frame.blocksRaycasts;
      placed.showMaskGraphic = mask == nullptr || mask->showMaskGraphic;
      out_->push_back(placed);
      // The shape itself was stored with the outer level; only what lies below gets one more. An
      // index is kept because the vector may move as it grows. The clip is left alone: drawing is
      // cut by the stencil, pointer hits by the rect.
      if (mask != nullptr) {
        frame.openMask = out_->size() - 1;
        ++frame.stencilLevel;
        frame.hitClip = Narrow(frame.hitClip, screenRect);
      }
    }
    stack_.push_back(frame);
    return true;
  }

  Engine& engine_;
  Vector2Int screen_;
  std::vector<Frame> stack_;
  std::vector<PlacedGraphic>* out_ = nullptr;
};

}  // namespace

bool PlacedGraphic::Covers(Vector2 screenPoint) const noexcept {
  if (!Contains(screenRect, screenPoint)) return false;
  // For an unturned graphic the screen rect is the rectangle itself. A turned one can leave empty
  // corners in it, so the point is taken back to the graphic's own units.
  if (!toScreen.turned) return true;
  const auto local = toScreen.Unmap(screenPoint);
  return local.has_value() && Contains(geometry.rect, *local);
}

std::vector<WalkedCanvas> WalkCanvases(Engine& engine, Vector2Int screenSize) {
  std::vector<Canvas*> roots;
  engine.world().ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    auto* canvas = Enabled<Canvas>(object);
    if (canvas != nullptr && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) {
      roots.push_back(canvas);
    }
  });
  // BuildCanvasDrawLists sets its overlay flag by this same test, and the two must agree.
  const auto overlay = [](const Canvas* canvas) {
    return canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ||
           canvas->worldCamera.empty();
  };
  std::stable_sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) {
    if (overlay(a) != overlay(b)) return !overlay(a);
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<WalkedCanvas> walked;
  walked.reserve(roots.size());
  for (Canvas* canvas : roots) walked.push_back(Walker(engine, screenSize).Walk(*canvas));
  return walked;
}

}  // namespace engine
