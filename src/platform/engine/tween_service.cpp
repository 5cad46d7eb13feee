/*
 * Makes tweens and advances them once a frame. The owners_ and slots_ arrays run in parallel: an
 * owner keeps the tween alive, and its slot can hold a compact copy of a plain local move. Update
 * tries QuickStep on slots marked fast and otherwise takes the tween's general step, after which
 * EnterFastLane may fill the slot again. While a slot is fast, it holds the true clock and pass
 * count, so LeaveFastLane must copy them back before the tween's own fields are used. Ended tweens
 * leave holes, which CloseHoles removes after the walk.
 */
#include "platform/engine/tween_service.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/engine/canvas.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/guarded_call.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/transform.hpp"

namespace engine {
namespace {

Vector4 From3(Vector3 v) noexcept { return {v.x, v.y, v.z, 0}; }
Vector3 To3(const Vector4& v) noexcept { return {v.x, v.y, v.z}; }

// Refuses bad points at the call that asks for the tween. TweenPath makes the same checks, but it
// is built only when the tween starts, too late to throw to that caller.
void CheckPathPoints(const std::vector<Vector3>& points) {
  // One more point, the start, joins them when the tween starts.
  if (points.size() + 1 > TweenPath::kMaxPoints) {
    throw std::invalid_argument("a path of " + std::to_string(points.size()) +
                                " points is longer than " +
                                std::to_string(TweenPath::kMaxPoints - 1));
  }
  for (const Vector3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      throw std::invalid_argument("a path point is not a finite number");
    }
  }
}

// Puts off building the path until the start point is known. The returned function copies its
// points into each path instead of giving them away, so it can be called again.
std::function<std::shared_ptr<const TweenPath>(Vector4)> PathMaker(std::vector<Vector3> points,
                                                                   PathType type, int resolution,
                                                                   bool closed) {
  return [points = std::move(points), type, resolution, closed](Vector4 start) {
    std::vector<Vector3> all;
    all.reserve(points.size() + 1);
    all.push_back(To3(start));
    all.insert(all.end(), points.begin(), points.end());
    // No points: the tween holds its start for its duration.
    if (all.size() == 1) all.push_back(all.front());
    return std::make_shared<const TweenPath>(std::move(all), type, resolution, closed);
  };
}

}  // namespace

// A tween can outlive the service when someone else shares it. Its clock is brought back while the
// slots still exist, and its pointer to the service is cleared so that it does not reach into
// freed memory.
TweenService::~TweenService() {
  for (const auto& owner : owners_) {
    if (!owner) continue;
    LeaveFastLane(*owner);
    owner->service_ = nullptr;
  }
}

// Takes ownership and gives the tween its index, which is the same in both arrays; they must
// always grow together. The returned reference outlasts a growth of the arrays, since only the
// shared pointer moves and not the tween.
template <class T>
T& TweenService::Adopt(std::shared_ptr<T> tween) {
  T& result = *tween;
  result.service_ = this;
  result.slot_ = slots_.size();
  slots_.emplace_back();
  owners_.push_back(std::move(tween));
  return result;
}

Tween& TweenService::To(Tween::Getter getter, Tween::Setter setter, Vector4 to, double duration) {
  return Adopt(std::make_shared<Tween>(std::move(getter), std::move(setter), to, duration));
}

// Carries the single number in x; the other three components stay 0 from start to end.
Tween& TweenService::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                        double duration) {
  return To(
      [getter = std::move(getter)] {
        return Vector4{getter(), 0, 0, 0};
      },
      [setter = std::move(setter)](const Vector4& v) { setter(v.x); }, {to, 0, 0, 0}, duration);
}

// Passes no functions, because the transform is read and written directly through
// localPositionTarget_. SetTarget is needed as well: the quick step looks at the target's anchor
// before it touches the transform.
Tween& TweenService::LocalMove(Transform& target, Vector3 to, double duration) {
  Transform* t = &target;
  Tween& tween = To(nullptr, nullptr, From3(to), duration).SetTarget(t);
  tween.localPositionTarget_ = t;
  return tween;
}

Tween& TweenService::LocalMoveX(Transform& target, float to, double duration) {
  Transform* t = &target;
  return To(
             [t] {
               return Vector4{t->localPosition().x, 0, 0, 0};
             },
             [t](const Vector4& v) {
               // Reads the whole position afresh on each write, so y and z keep whatever else has
               // moved them meanwhile.
               Vector3 p = t->localPosition();
               p.x = v.x;
               t->set_localPosition(p);
             },
             {to, 0, 0, 0}, duration)
      .SetTarget(t);
}

Tween& TweenService::Move(Transform& target, Vector3 to, double duration) {
  Transform* t = &target;
  return To([t] { return From3(t->position()); },
            [t](const Vector4& v) { t->set_position(To3(v)); }, From3(to), duration)
      .SetTarget(t);
}

Tween& TweenService::Scale(Transform& target, Vector3 to, double duration) {
  Transform* t = &target;
  return To([t] { return From3(t->localScale()); },
            [t](const Vector4& v) { t->set_localScale(To3(v)); }, From3(to), duration)
      .SetTarget(t);
}

Tween& TweenService::AnchorPos(RectTransform& target, Vector2 to, double duration) {
  RectTransform* t = &target;
  return To(
             [t] {
               return Vector4{t->anchoredPosition.x, t->anchoredPosition.y, 0, 0};
             },
             [t](const Vector4& v) {
               t->anchoredPosition = {v.x, v.y};
             },
             {to.x, to.y, 0, 0}, duration)
      .SetTarget(t);
}

// Writes x alone, so another tween may drive y at the same time.
Tween& TweenService::AnchorPosX(RectTransform& target, float to, double duration) {
  RectTransform* t = &target;
  return To(
             [t] {
               return Vector4{t->anchoredPosition.x, 0, 0, 0};
             },
             [t](const Vector4& v) { t->anchoredPosition.x = v.x; }, {to, 0, 0, 0}, duration)
      .SetTarget(t);
}

Tween& TweenService::SizeDelta(RectTransform& target, Vector2 to, double duration) {
  RectTransform* t = &target;
  return To(
             [t] {
               return Vector4{t->sizeDelta.x, t->sizeDelta.y, 0, 0};
             },
             [t](const Vector4& v) {
               t->sizeDelta = {v.x, v.y};
             },
             {to.x, to.y, 0, 0}, duration)
      .SetTarget(t);
}

Tween& TweenService::PathTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                            std::vector<Vector3> points, double duration, PathType type,
                            int resolution, bool closed) {
  CheckPathPoints(points);
  // Must come before the points are moved into PathMaker below.
  const Vector4 end = points.empty() ? Vector4{} : From3(points.back());
  Tween& tween =
      To([getter = std::move(getter)] { return From3(getter()); },
         [setter = std::move(setter)](const Vector4& v) { setter(To3(v)); }, end, duration);
  tween.extras().makePath = PathMaker(std::move(points), type, resolution, closed);
  return tween;
}

// Positions and facing are both in the parent's space here; Path does the same in world space. The
// face function is stored whatever the mode, and pathMode travels beside it.
Tween& TweenService::LocalPath(Transform& target, std::vector<Vector3> points, double duration,
                               PathType type, int resolution, bool closed, PathMode mode) {
  Transform* t = &target;
  Tween& tween =
      PathTo([t] { return t->localPosition(); }, [t](Vector3 v) { t->set_localPosition(v); },
             std::move(points), duration, type, resolution, closed)
          .SetTarget(t);
  tween.extras().face = [t](const Quaternion& q) { t->set_localRotation(q); };
  tween.extras().pathMode = mode;
  return tween;
}

Tween& TweenService::Path(Transform& target, std::vector<Vector3> points, double duration,
                          PathType type, int resolution, bool closed, PathMode mode) {
  Transform* t = &target;
  Tween& tween = PathTo([t] { return t->position(); }, [t](Vector3 v) { t->set_position(v); },
                        std::move(points), duration, type, resolution, closed)
                     .SetTarget(t);
  tween.extras().face = [t](const Quaternion& q) { t->set_rotation(q); };
  tween.extras().pathMode = mode;
  return tween;
}

// The type is spelled engine::Color because inside the class the plain name Color means this
// method.
Tween& TweenService::Color(Graphic& target, engine::Color to, double duration) {
  Graphic* g = &target;
  return To(
             [g] {
               const engine::Color c = g->color();
               return Vector4{c.r, c.g, c.b, c.a};
             },
             [g](const Vector4& v) {
               g->set_color({v.x, v.y, v.z, v.w});
             },
             {to.r, to.g, to.b, to.a}, duration)
      .SetTarget(g);
}

Tween& TweenService::Fade(Graphic& target, float alpha, double duration) {
  Graphic* g = &target;
  return To(
             [g] {
               return Vector4{g->color().a, 0, 0, 0};
             },
             [g](const Vector4& v) {
               // The current colour is read again on each step, so a change to red, green or blue
               // during the fade is kept.
               engine::Color c = g->color();
               c.a = v.x;
               g->set_color(c);
             },
             {alpha, 0, 0, 0}, duration)
      .SetTarget(g);
}

Tween& TweenService::Fade(CanvasGroup& target, float alpha, double duration) {
  CanvasGroup* g = &target;
  return To(
             [g] {
               return Vector4{g->alpha, 0, 0, 0};
             },
             [g](const Vector4& v) { g->alpha = v.x; }, {alpha, 0, 0, 0}, duration)
      .SetTarget(g);
}

Tween& TweenService::Value(Slider& target, float to, double duration) {
  Slider* s = &target;
  return To(
             [s] {
               return Vector4{s->value(), 0, 0, 0};
             },
             [s](const Vector4& v) { s->set_value(v.x); }, {to, 0, 0, 0}, duration)
      .SetTarget(s);
}

// A sequence takes a place in the same arrays as a tween, so Update, Kill and KillAll treat it
// alike.
Sequence& TweenService::NewSequence() { return Adopt(std::make_shared<Sequence>()); }

// Advances a fast slot by one frame without touching the tween itself. Both refusals come before
// the first write, so after false the general step can redo the same frame from an unchanged
// clock.
[[gnu::always_inline]] inline bool TweenService::QuickStep(Slot& slot, double deltaTime) noexcept {
  if (slot.anchor->destroyed || slot.anchor->object == nullptr) return false;
  const double elapsed = slot.elapsed + deltaTime;
  // The elapsed time runs on over all passes, so the whole part of scaled is the pass and the rest
  // is the place in it. With invDuration 2, a clock of 0.45 and a step of 0.1, scaled is 1.1: pass
  // 1, fraction 0.1. A result that is not a number fails the comparisons below and is refused.
  const double scaled = elapsed * slot.invDuration;
  const double passes = std::floor(scaled);
  if (passes != static_cast<double>(slot.pass)) {
    // Into the next pass of a loop that goes on, with nothing to tell: begin it here.
    if (passes != static_cast<double>(slot.pass) + 1 || slot.quickPasses == 0) return false;
    ++slot.pass;
    --slot.quickPasses;
    // Yoyo turns round at each new pass; Incremental moves the start on by one change, so a move
    // from 0 to 5 next runs from 5 to 10.
    if ((slot.flags & Slot::kYoyo) != 0) slot.flags ^= Slot::kReversed;
    if ((slot.flags & Slot::kIncremental) != 0) slot.start = slot.start + slot.change;
  }
  slot.elapsed = elapsed;
  double fraction = scaled - passes;
  // Mirrored before easing, so the way back retraces the same curve in reverse.
  if ((slot.flags & Slot::kReversed) != 0) fraction = 1.0 - fraction;
  const float f = Evaluate(static_cast<Ease>(slot.ease), static_cast<float>(fraction));
  slot.target->set_localPosition({slot.start.x + slot.change.x * f,
                                  slot.start.y + slot.change.y * f,
                                  slot.start.z + slot.change.z * f});
  return true;
}

// Copies what QuickStep needs from the tween into its slot. Call it only once FastMoveAllowed has
// agreed, since the anchor and target are copied without a check. On false the slot is left as it
// was.
bool TweenService::EnterFastLane(Slot& slot, const Tween& tween) noexcept {
  // The quick step eases with the default overshoot only.
  if (tween.overshoot_ != kDefaultOvershoot) return false;
  const Vector3 start = To3(tween.start_);
  const Vector3 change = To3(tween.change_);
  const bool incremental = tween.loopType_ == LoopType::Incremental;
  const bool yoyo = tween.loopType_ == LoopType::Yoyo;
  // An incremental tween that has finished 3 loops with a change of 2 starts this pass 6 further
  // on.
  const float passes = incremental ? static_cast<float>(tween.completedLoops_) : 0.0F;
  const bool heard = tween.extras_ != nullptr && tween.extras_->onStepComplete;
  // Passes after this one, the last not counted.
  const std::int64_t more =
      tween.loops_ < 0 ? INT64_MAX : std::int64_t{tween.loops_} - tween.completedLoops_ - 2;
  slot.anchor = tween.anchor_;
  slot.target = tween.localPositionTarget_;
  slot.elapsed = tween.elapsed_;
  slot.invDuration = tween.invDuration_;
  slot.start = start + change * passes;
  slot.change = change;
  slot.pass = tween.completedLoops_;
  slot.ease = static_cast<std::uint8_t>(tween.ease_);
  slot.flags = Slot::kFast;
  if (yoyo) slot.flags |= Slot::kYoyo;
  if (incremental) slot.flags |= Slot::kIncremental;
  if (yoyo && (tween.completedLoops_ & 1) != 0) slot.flags |= Slot::kReversed;
  if (tween.independentUpdate_) slot.flags |= Slot::kIndependent;
  // The pass count must stay an int.
  const std::int64_t room = std::int64_t{INT32_MAX} - 1 - tween.completedLoops_;
  // With a step callback set, no pass may begin quietly, so each pass end returns to the general
  // step. The count is held to 16 bits; a longer run drops to the general step after 65535 passes
  // and can then enter again.
  slot.quickPasses = heard ? 0
                           : static_cast<std::uint16_t>(
                                 std::clamp<std::int64_t>(std::min(more, room), 0, UINT16_MAX));
  return true;
}

// Does nothing for a tween that is not fast, so it can be called before any change. Only the clock
// and pass count come back, as QuickStep leaves the tween's own start and change alone.
void TweenService::LeaveFastLane(Tween& tween) noexcept {
  const Slot* fast = FastSlotOf(tween);
  if (fast == nullptr) return;
  Slot& slot = slots_[tween.slot_];
  tween.elapsed_ = slot.elapsed;
  tween.completedLoops_ = slot.pass;
  slot.flags = 0;
}

const TweenService::Slot* TweenService::FastSlotOf(const Tween& tween) const noexcept {
  // A released tween keeps its old slot_, which may now be out of range or belong to another
  // tween, so the owner at that place must be this very tween.
  if (tween.slot_ >= slots_.size() || owners_[tween.slot_].get() != &tween) return nullptr;
  const Slot& slot = slots_[tween.slot_];
  return (slot.flags & Slot::kFast) != 0 ? &slot : nullptr;
}

// Empties the place without removing it, so the other tweens' indices and the walk in Update stay
// right. The place must still have an owner.
void TweenService::Release(std::size_t index) noexcept {
  owners_[index]->service_ = nullptr;
  slots_[index] = {};
  ++holes_;
  // Last: this may be the tween's last owner.
  owners_[index].reset();
}

// Moves the remaining tweens down in their order and tells each its new index; the slot goes
// along, so a fast one keeps its clock. Indices change here, so it must not run during Update's
// walk.
void TweenService::CloseHoles() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!owners_[i]) continue;
    if (kept != i) {
      slots_[kept] = slots_[i];
      owners_[kept] = std::move(owners_[i]);
    }
    owners_[kept]->slot_ = kept;
    ++kept;
  }
  slots_.resize(kept);
  owners_.resize(kept);
  holes_ = 0;
}

void TweenService::Update(double deltaTime, double unscaledDeltaTime) {
  // Tweens made by callbacks during this pass wait for the next frame. Slots are reached by
  // index: a callback that makes a tween may move them.
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Slot& slot = slots_[i];
    // The slot has its own copy of the choice of clock, so the tween need not be read on this
    // route.
    if ((slot.flags & Slot::kFast) != 0 &&
        QuickStep(slot, (slot.flags & Slot::kIndependent) != 0 ? unscaledDeltaTime : deltaTime)) {
      continue;
    }
    Tween* tween = owners_[i].get();
    if (tween == nullptr) continue;
    // The quick step refused this frame or was not in use; the general step must start from the
    // slot's clock, if it held one.
    LeaveFastLane(*tween);
    const double step = tween->independentUpdate() ? unscaledDeltaTime : deltaTime;
    // A callback that fails ends its tween, not the frame.
    if (!detail::GuardedCall([&] { tween->AdvanceSlow(step); }))
      detail::GuardedCall([&] { tween->Kill(); });
    // A tween that has joined a sequence is let go as well: its parent moves it from now on, and a
    // second step here would advance it twice.
    if (!tween->IsActive() || tween->inSequence()) {
      Release(i);
    } else if (tween->FastMoveAllowed()) {
      // Looks the slot up again, since a callback in the general step may have added a tween and
      // moved the array, leaving the reference above dangling.
      EnterFastLane(slots_[i], *tween);
    }
  }
  // Holes are closed once they are as many as the tweens, so that each ended tween costs the
  // walk a constant share of the work.
  if (holes_ > 0 && holes_ * 2 >= slots_.size()) CloseHoles();
}

// Ends the tweens tied to the target and returns how many. Members of a sequence are passed over,
// as they belong to their parent's timeline.
int TweenService::Kill(const Object& target, bool complete) {
  int killed = 0;
  const auto& anchor = target.anchor();
  for (std::size_t i = 0; i < owners_.size(); ++i) {
    // The copy keeps the tween alive while its callbacks run, even if they change the arrays. The
    // size is read again each round, so tweens added by those callbacks are visited too.
    const std::shared_ptr<Tween> tween = owners_[i];
    if (tween && tween->IsActive() && !tween->inSequence() && tween->anchor_ == anchor.get()) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

// Counts a sequence as one and leaves its members to it.
int TweenService::KillAll(bool complete) {
  int killed = 0;
  for (std::size_t i = 0; i < owners_.size(); ++i) {
    const std::shared_ptr<Tween> tween = owners_[i];
    if (tween && tween->IsActive() && !tween->inSequence()) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

// Filters because killed tweens can stay in owners_ until Update releases them. Paused tweens
// count, and so do completed ones that were not killed.
std::size_t TweenService::activeCount() const noexcept {
  return static_cast<std::size_t>(std::count_if(owners_.begin(), owners_.end(), [](const auto& t) {
    return t && t->IsActive() && !t->inSequence();
  }));
}

}  // namespace engine
