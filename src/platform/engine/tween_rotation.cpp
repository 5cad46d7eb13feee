#include <cmath>
#include <memory>

#include "platform/engine/transform.hpp"
#include "platform/engine/tween_service.hpp"

// The rotation tweens live apart from the rest of the service: nothing here is on the per-frame
// path, and kept out of that file it cannot change how the compiler builds that path.
namespace engine {

namespace {

// The turn from one set of Euler angles to another.
Vector3 Turn(Vector3 from, Vector3 to, RotateMode mode) noexcept {
  const Vector3 change = to - from;
  if (mode == RotateMode::FastBeyond360) return change;
  const auto shortest = [](float degrees) {
    const float wrapped = std::remainder(degrees, 360.0F);
    return wrapped == -180.0F ? 180.0F : wrapped;
  };
  return {shortest(change.x), shortest(change.y), shortest(change.z)};
}

// A rotation tween runs a fraction from 0 to 1 (so loops, yoyo and easing apply to it as to any
// value) and turns the angles read when it starts by that much of the way.
Tween& RotateBy(TweenService& service, Transform* t, bool world, Vector3 to, double duration,
                RotateMode mode) {
  struct Span {
    Vector3 from;
    Vector3 change;
  };
  auto span = std::make_shared<Span>();
  return service
      .To(
          [t, world, to, mode, span] {
            span->from = world ? t->eulerAngles() : t->localEulerAngles();
            span->change = Turn(span->from, to, mode);
            return Vector4{};
          },
          [t, world, span](const Vector4& v) {
            const Vector3 angles = span->from + span->change * v.x;
            if (world) {
              t->set_eulerAngles(angles);
            } else {
              t->set_localEulerAngles(angles);
            }
          },
          {1, 0, 0, 0}, duration)
      .SetTarget(t);
}

}  // namespace

Tween& TweenService::Rotate(Transform& target, Vector3 to, double duration, RotateMode mode) {
  return RotateBy(*this, &target, true, to, duration, mode);
}

Tween& TweenService::LocalRotate(Transform& target, Vector3 to, double duration, RotateMode mode) {
  return RotateBy(*this, &target, false, to, duration, mode);
}

}  // namespace engine
