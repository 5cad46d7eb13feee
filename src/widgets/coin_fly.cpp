/*
 * Moves a coin by chained tweens: FlyCoin waits and scatters first, Fly goes straight on, and both
 * reach StartFlight, whose completion calls Land. The coroutines only start tweens; completion
 * callbacks carry the sequence on. The target is converted to local space at the call, before any
 * wait, so later movement of the parent does not alter the stored value.
 */
#include "widgets/coin_fly.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/random.hpp"
#include "platform/engine/tween_service.hpp"
#include "widgets/local_position.hpp"

using engine::Vector3;

namespace {

constexpr double kScatterSeconds = 0.3;
constexpr double kDestroyAfterLanding = 0.9;
constexpr int kPathResolution = 10;
// The start point joins the flight points in the path tween.
constexpr int kMaxFlightPoints = static_cast<int>(engine::TweenPath::kMaxPoints) - 1;

}  // namespace

engine::Transform& CoinFly::Content() const {
  // Without a live `content` the component moves its own transform.
  engine::Transform* moving = content.Get();
  return moving != nullptr ? *moving : transform();
}

void CoinFly::FlyCoin(float x, float y, float z, int id, Callback callback) {
  const Vector3 target = WorldToWidgetLocal(Content(), {x, y, z});
  StartCoroutine(DoFlyCoin(target, id, std::move(callback)));
}

void CoinFly::Fly(float x, float y, float z, int id, Callback callback) {
  const Vector3 target = WorldToWidgetLocal(Content(), {x, y, z});
  StartCoroutine(DoFly(target, id, std::move(callback)));
}

engine::Routine CoinFly::DoFlyCoin(Vector3 targetpos, int id, Callback callback) {
  // Ids 1, 2 and 3 wait 0.1, 0.2 and 0.3 s, so coins started together leave one after another.
  const double wait = id != 0 ? id * 0.1 : engine::Random::Range(0.25F, 1.0F);
  co_await engine::Seconds{wait};
  // The scatter point is a position in the parent's space, not an offset from the coin. With
  // maxOffset 100, x lies within -100 to 100, y within 0 to 100 and z within -20000 to -19900.
  const int rx = engine::Random::Range(-maxOffset, maxOffset);
  const int ry = engine::Random::Range(0, maxOffset);
  const int rz = engine::Random::Range(0, maxOffset) - 20000;
  engine::Transform& moving = Content();
  engine::Transform* movingPtr = &moving;
  engine()
      .tweens()
      .PathTo([movingPtr] { return WidgetLocalPosition(*movingPtr); },
              [movingPtr](Vector3 v) { SetWidgetLocalPosition(*movingPtr, v); },
              {{static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz)}},
              kScatterSeconds, engine::PathType::Linear)
      .SetTarget(movingPtr)
      .SetEase(engine::Ease::OutCubic)
      .OnComplete([this, targetpos, callback, self = engine::WeakRef<CoinFly>(this)] {
        // If the component is gone by the end of the scatter, no flight starts and the caller's
        // callback is not run.
        if (self) StartFlight(targetpos, callback);
      });
  co_await engine::NextFrame{};
}

engine::Routine CoinFly::DoFly(Vector3 targetpos, int /*id*/, Callback callback) {
  StartFlight(targetpos, std::move(callback));
  co_await engine::NextFrame{};
}

std::vector<Vector3> CoinFly::FlightPoints(Vector3 s, Vector3 g) const {
  int count = pointCount;
  if (count > kMaxFlightPoints) {
    engine::Log::Warning("CoinFly: pointCount " + std::to_string(count) + " is above " +
                         std::to_string(kMaxFlightPoints) + "; using " +
                         std::to_string(kMaxFlightPoints));
    count = kMaxFlightPoints;
  }
  std::vector<Vector3> points;
  if (count < 1) return points;
  points.reserve(static_cast<std::size_t>(count));
  // Starts at 1 because the tween adds the start itself; the last step has t = 1, which puts z
  // exactly on the target.
  for (int i = 1; i <= count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    // The curves give the share of the distance covered, z is linear. With s.x 0, g.x 200 and a
    // curve value of 0.8 at t 0.5, x is 160 there. x and y end on the target only if their curves
    // give 1 at t = 1.
    points.push_back({s.x + (g.x - s.x) * path.Evaluate(t), s.y + (g.y - s.y) * pathY.Evaluate(t),
                      s.z + (g.z - s.z) * t});
  }
  return points;
}

std::vector<Vector3> CoinFly::PreviewPoints() const {
  const engine::Transform* from = startPos.Get();
  const engine::Transform* to = endPos.Get();
  std::vector<Vector3> points;
  if (from == nullptr || to == nullptr) return points;
  const Vector3 s = from->position();
  const Vector3 g = to->position();
  // Same upper limit as the flight, but without a warning.
  const int count = std::clamp(pointCount, 0, kMaxFlightPoints);
  for (int i = 0; i <= count; ++i) {
    // A count of 0 still runs the loop once; t = 0 avoids dividing zero by zero and yields a
    // single point.
    const float t = count > 0 ? static_cast<float>(i) / static_cast<float>(count) : 0.0F;
    points.push_back(
        {s.x + (g.x - s.x) * path.Evaluate(t), s.y + (g.y - s.y) * pathY.Evaluate(t), 0});
  }
  return points;
}

void CoinFly::StartFlight(Vector3 targetpos, Callback callback) {
  engine::Transform& moving = Content();
  engine::Transform* movingPtr = &moving;
  // The start is read here, so after a scatter the flight sets out from wherever that left the
  // coin.
  std::vector<Vector3> points = FlightPoints(WidgetLocalPosition(moving), targetpos);
  engine()
      .tweens()
      .PathTo([movingPtr] { return WidgetLocalPosition(*movingPtr); },
              [movingPtr](Vector3 v) { SetWidgetLocalPosition(*movingPtr, v); }, std::move(points),
              flyTime, engine::PathType::CatmullRom, kPathResolution)
      .SetTarget(movingPtr)
      .SetEase(animationCurve)
      .OnComplete([this, callback = std::move(callback), self = engine::WeakRef<CoinFly>(this)] {
        if (self) Land(callback);
      });
}

void CoinFly::Land(const Callback& callback) {
  if (engine::Behaviour* picture = sprite.Get()) picture->set_enabled(false);
  // Zero scale hides the content even when no picture is set, while the object lives on until the
  // delayed destroy.
  Content().set_localScale({0, 0, 0});
  engine::GameObject* object = &gameObject();
  engine::Engine* host = &engine();
  host->tweens()
      .NewSequence()
      .AppendInterval(kDestroyAfterLanding)
      .SetTarget(object)
      .OnComplete([host, object] { host->Destroy(object); });
  // Runs at landing, after the destroy has been scheduled, so an exception thrown by the callback
  // does not prevent it.
  if (callback) callback();
}
