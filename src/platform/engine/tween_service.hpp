#pragma once

#include <cstddef>
#include <cstdint>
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
  // Tweens that scripts still hold outlive the service; they forget it here.
  ~TweenService();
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
  Tween& SizeDelta(RectTransform& target, Vector2 to, double duration);
  // Through the points in local (or world) space, starting from where the target is when the
  // tween starts. `resolution` is the sampling per segment for constant speed.
  // `mode` says how the target turns once the tween looks ahead (Tween::SetLookAt).
  Tween& LocalPath(Transform& target, std::vector<Vector3> points, double duration,
                   PathType type = PathType::CatmullRom, int resolution = 10, bool closed = false,
                   PathMode mode = PathMode::Full3D);
  Tween& Path(Transform& target, std::vector<Vector3> points, double duration,
              PathType type = PathType::CatmullRom, int resolution = 10, bool closed = false,
              PathMode mode = PathMode::Full3D);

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
  friend class Tween;

  // A tween's place in the frame's walk. The walk reads these slots in order, one after the
  // other, and the common frame of a running transform move (the quick step) needs nothing
  // else: it keeps the tween's clock here until the pass ends or the tween changes. Everything
  // else goes to the tween itself.
  // One cache line each, so that a frame of quick steps streams through memory.
  struct alignas(64) Slot {
    enum Flags : std::uint8_t {
      kFast = 1,
      kReversed = 2,  // a yoyo's backward pass
      kIndependent = 4,
      kYoyo = 8,
      kIncremental = 16,
    };
    const detail::ObjectAnchor* anchor = nullptr;
    Transform* target = nullptr;
    double elapsed = 0;
    double invDuration = 0;
    // An incremental loop's passes so far are folded into the start.
    Vector3 start;
    Vector3 change;
    int pass = 0;
    std::uint8_t ease = 0;
    std::uint8_t flags = 0;
    // Passes of a loop the quick step may still begin on its own; the last pass is begun by
    // the general step, and none when someone listens for the end of each pass.
    std::uint16_t quickPasses = 0;
  };

  template <class T>
  T& Adopt(std::shared_ptr<T> tween);
  static bool QuickStep(Slot& slot, double deltaTime) noexcept;
  // False when the quick step cannot ease this tween.
  static bool EnterFastLane(Slot& slot, const Tween& tween) noexcept;
  void LeaveFastLane(Tween& tween) noexcept;
  // The tween's slot while it takes the quick step, else null.
  const Slot* FastSlotOf(const Tween& tween) const noexcept;
  void Release(std::size_t index) noexcept;
  void CloseHoles();

  std::vector<Slot> slots_;
  // Beside slots_, index for index; null for a hole left by a tween that ended.
  std::vector<std::shared_ptr<Tween>> owners_;
  std::size_t holes_ = 0;
};

}  // namespace engine
