#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/sequence.hpp"
#include "platform/engine/tween.hpp"
#include "platform/engine/tween_path.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Slider;
class Transform;

// How a rotation tween turns: the short way round on each Euler angle, or through exactly the
// angles asked for (a turn of 720 about z spins twice).
enum class RotateMode { Fast, FastBeyond360 };

// Makes and runs tweens. The engine advances it once a frame, after Update and the routines and
// before LateUpdate; tweens made during that pass (in a callback) first move in the next frame.
// Everything here runs on the main thread.
class TweenService {
 public:
  TweenService() = default;
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;

  // --- Transforms (each tween is tied to its target)
  Tween& LocalMove(Transform& target, Vector3 to, double duration);
  Tween& LocalMoveX(Transform& target, float to, double duration);
  Tween& Move(Transform& target, Vector3 to, double duration);
  Tween& Scale(Transform& target, Vector3 to, double duration);
  // To Euler angles in degrees, world or local; the angles are eased from where the target is
  // when the tween starts, so a relative setting makes no difference here.
  Tween& Rotate(Transform& target, Vector3 to, double duration, RotateMode mode = RotateMode::Fast);
  Tween& LocalRotate(Transform& target, Vector3 to, double duration,
                     RotateMode mode = RotateMode::Fast);
  Tween& AnchorPos(RectTransform& target, Vector2 to, double duration);
  Tween& AnchorPosX(RectTransform& target, float to, double duration);
  // Through the points in local (or world) space, starting from where the target is when the
  // tween starts. `resolution` is the sampling per segment for constant speed.
  Tween& LocalPath(Transform& target, std::vector<Vector3> points, double duration,
                   PathType type = PathType::CatmullRom, int resolution = 10, bool closed = false);
  Tween& Path(Transform& target, std::vector<Vector3> points, double duration,
              PathType type = PathType::CatmullRom, int resolution = 10, bool closed = false);

  // A path through the points for any 3-component value read and written by the two functions.
  Tween& PathTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                std::vector<Vector3> points, double duration, PathType type = PathType::CatmullRom,
                int resolution = 10, bool closed = false);

  // --- Interface
  Tween& Color(Graphic& target, engine::Color to, double duration);
  Tween& Fade(Graphic& target, float alpha, double duration);
  Tween& Fade(CanvasGroup& target, float alpha, double duration);
  Tween& Value(Slider& target, float to, double duration);

  // --- Any value
  Tween& To(std::function<float()> getter, std::function<void(float)> setter, float to,
            double duration);
  Tween& To(Tween::Getter getter, Tween::Setter setter, Vector4 to, double duration);
  Sequence& NewSequence();

  // One frame: tweens that run on scaled time move by `deltaTime`, independent ones by
  // `unscaledDeltaTime`; then killed tweens are let go.
  void Update(double deltaTime, double unscaledDeltaTime);

  // Kills every tween tied to `target` (completing them first when asked); returns how many.
  int Kill(const Object& target, bool complete = false);
  int KillAll(bool complete = false);
  // Tweens the service advances itself (not those inside sequences), killed ones not yet let go
  // excluded.
  std::size_t activeCount() const noexcept;

 private:
  template <class T>
  T& Adopt(std::shared_ptr<T> tween);

  std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace engine
