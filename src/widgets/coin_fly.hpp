#pragma once

#include <functional>
#include <vector>

#include "platform/engine/animation_curve.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/transform.hpp"
#include "platform/engine/vector3.hpp"

// A coin that flies to a target along a curved path: a wait, a random scatter, then a path
// flight shaped by two curves; once landed it hides, tells its caller and destroys its object
// 0.9 s later. Positions are in the local space of the parent of `content`. For content that is
// an interface element that space is the one of its anchored position (x, y) with the
// transform's z; otherwise it is the transform's local position.
class CoinFly : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  // The coin's picture, switched off on landing; may be empty.
  engine::WeakRef<engine::Behaviour> sprite;
  engine::AnimationCurve animationCurve;
  engine::AnimationCurve path;
  engine::AnimationCurve pathY;
  engine::WeakRef<engine::Transform> startPos;
  engine::WeakRef<engine::Transform> endPos;
  int pointCount = 10;
  float flyTime = 0.5F;
  int maxOffset = 100;
  engine::WeakRef<engine::Transform> content;

  // Waits (id x 0.1 s, or a random 0.25 ... 1 s for id 0), scatters, then flies to the world
  // position. Returns at once.
  void FlyCoin(float x, float y, float z, int id, Callback callback);
  // Flies to the world position at once: no wait, no scatter. `id` is not used.
  void Fly(float x, float y, float z, int id, Callback callback);

  // The flight's points from s to g: pointCount of them, the start not among them. Above the
  // path tween's limit the count is cut down to it, with a warning.
  std::vector<engine::Vector3> FlightPoints(engine::Vector3 s, engine::Vector3 g) const;
  // The preview of the path shape between startPos and endPos (world positions), as the editor
  // would draw it: pointCount + 1 points, x and y shaped by the curves, z 0. Empty when either
  // end is missing.
  std::vector<engine::Vector3> PreviewPoints() const;

 private:
  engine::Routine DoFlyCoin(engine::Vector3 targetpos, int id, Callback callback);
  engine::Routine DoFly(engine::Vector3 targetpos, int id, Callback callback);
  void StartFlight(engine::Vector3 targetpos, Callback callback);
  void Land(const Callback& callback);
  engine::Transform& Content() const;
};
