#include "platform/engine/tween_service.hpp"

#include <algorithm>
#include <cmath>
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

template <class T>
T& TweenService::Adopt(std::shared_ptr<T> tween) {
  T& result = *tween;
  tweens_.push_back(std::move(tween));
  return result;
}

Tween& TweenService::To(Tween::Getter getter, Tween::Setter setter, Vector4 to, double duration) {
  return Adopt(std::make_shared<Tween>(std::move(getter), std::move(setter), to, duration));
}

Tween& TweenService::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                        double duration) {
  return To(
      [getter = std::move(getter)] {
        return Vector4{getter(), 0, 0, 0};
      },
      [setter = std::move(setter)](const Vector4& v) { setter(v.x); }, {to, 0, 0, 0}, duration);
}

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
  const Vector4 end = points.empty() ? Vector4{} : From3(points.back());
  Tween& tween =
      To([getter = std::move(getter)] { return From3(getter()); },
         [setter = std::move(setter)](const Vector4& v) { setter(To3(v)); }, end, duration);
  tween.extras().makePath = PathMaker(std::move(points), type, resolution, closed);
  return tween;
}

Tween& TweenService::LocalPath(Transform& target, std::vector<Vector3> points, double duration,
                               PathType type, int resolution, bool closed) {
  Transform* t = &target;
  return PathTo([t] { return t->localPosition(); }, [t](Vector3 v) { t->set_localPosition(v); },
                std::move(points), duration, type, resolution, closed)
      .SetTarget(t);
}

Tween& TweenService::Path(Transform& target, std::vector<Vector3> points, double duration,
                          PathType type, int resolution, bool closed) {
  Transform* t = &target;
  return PathTo([t] { return t->position(); }, [t](Vector3 v) { t->set_position(v); },
                std::move(points), duration, type, resolution, closed)
      .SetTarget(t);
}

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

Sequence& TweenService::NewSequence() { return Adopt(std::make_shared<Sequence>()); }

void TweenService::Update(double deltaTime, double unscaledDeltaTime) {
  // Tweens made by callbacks during this pass wait for the next frame. Ended tweens (and those
  // a sequence took) leave the list within the same walk: a second walk over every tween would
  // cost as much as the frame itself. They are swapped behind the kept ones rather than moved,
  // so that a callback that walks the list meanwhile never meets an empty slot.
  const std::size_t count = tweens_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens_[i];
    const double step = tween.independentUpdate() ? unscaledDeltaTime : deltaTime;
    if (!tween.AdvanceWithinPass(step)) {
      // A callback that fails ends its tween, not the frame.
      if (!detail::GuardedCall([&] { tween.AdvanceSlow(step); }))
        detail::GuardedCall([&] { tween.Kill(); });
      if (!tween.IsActive() || tween.inSequence()) continue;
    }
    if (kept != i) tweens_[kept].swap(tweens_[i]);
    ++kept;
  }
  for (std::size_t i = count; i < tweens_.size(); ++i, ++kept) {
    if (kept != i) tweens_[kept].swap(tweens_[i]);
  }
  tweens_.resize(kept);
}

int TweenService::Kill(const Object& target, bool complete) {
  int killed = 0;
  const auto& anchor = target.anchor();
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    const std::shared_ptr<Tween> tween = tweens_[i];
    if (tween->IsActive() && !tween->inSequence() && tween->anchor_ == anchor.get()) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

int TweenService::KillAll(bool complete) {
  int killed = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    const std::shared_ptr<Tween> tween = tweens_[i];
    if (tween->IsActive() && !tween->inSequence()) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

std::size_t TweenService::activeCount() const noexcept {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) {
    return t->IsActive() && !t->inSequence();
  }));
}

}  // namespace engine
