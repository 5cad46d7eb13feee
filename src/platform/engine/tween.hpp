#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/animation_curve.hpp"
#include "platform/engine/ease.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/engine/tween_path.hpp"
#include "platform/engine/vector4.hpp"

namespace engine {

class TweenService;

enum class LoopType { Restart, Yoyo, Incremental };

// One running animation of a value of up to four components, or a sequence of them. Tweens are
// made and owned by the TweenService and advanced by the frame loop; keep a reference only while
// the tween is active (or hold shared_from_this()). The start value is read when the tween
// starts (after its delay), so a tween made now moves from wherever its target is then.
//
// Times are seconds. A duration or delay that is negative or not a number is taken as 0 with a
// warning in the log; a huge one is simply long. Loops: -1 (or any negative count) repeats for
// ever, 0 counts as 1.
//
// A tween tied to an object (its target) ends as killed, without touching the object, in the
// first update after the object is destroyed.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;
  using Getter = std::function<Vector4()>;
  using Setter = std::function<void(const Vector4&)>;

  Tween(Getter getter, Setter setter, Vector4 endValue, double duration);
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- Settings, before the tween starts
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  // Eases by the curve over [0, 1]; a curve without keys eases linearly. A curve with a key that
  // is not a finite number is refused
  // with a warning, keeping the ease there was.
  Tween& SetEase(AnimationCurve curve);
  Tween& SetDelay(double seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value counts as an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // The duration counts as a speed in units per second (of the distance moved).
  Tween& SetSpeedBased(bool speedBased = true);
  // Advanced by unscaled time, so a time scale of 0 does not hold it.
  Tween& SetUpdate(bool independentUpdate);
  // With autoKill off a completed tween stays (it can be restarted) until killed.
  Tween& SetAutoKill(bool autoKill);
  // Ends the tween when `target` is destroyed. Value tweens of objects set this themselves.
  Tween& SetTarget(const Object* target);
  // A path tween of a transform turns its target to face the point `lookAhead` of the path's
  // length ahead of where it is (as its path mode allows); 0 stops turning. Other tweens ignore
  // it. Held to [0, 1].
  Tween& SetLookAt(float lookAhead);
  Tween& OnStart(Callback callback);
  Tween& OnUpdate(Callback callback);
  Tween& OnStepComplete(Callback callback);
  Tween& OnComplete(Callback callback);
  Tween& OnKill(Callback callback);

  // --- Control; all are safe inside the tween's own callbacks
  // Jumps to the end (the end of the last loop; of the current one when looping for ever),
  // calls OnComplete and, with autoKill, kills.
  void Complete();
  // Ends the tween where it is; with complete, as Complete first. OnKill runs once.
  void Kill(bool complete = false);
  void Pause() noexcept {
    LeaveFastLane();
    playing_ = false;
  }
  void Play() noexcept {
    LeaveFastLane();
    playing_ = true;
  }
  // Back to the start value (delay included) and playing.
  void Restart();

  bool IsActive() const noexcept { return !killed_; }
  bool IsPlaying() const noexcept { return playing_ && !killed_ && !complete_; }
  bool IsComplete() const noexcept { return complete_; }
  double Duration() const noexcept { return duration_; }
  double Delay() const noexcept { return delay_; }
  int Loops() const noexcept { return loops_; }
  int CompletedLoops() const noexcept;
  double Elapsed() const noexcept;
  // The whole length: delay plus every loop; infinite when looping for ever.
  double FullDuration() const noexcept;
  bool independentUpdate() const noexcept { return independentUpdate_; }
  bool inSequence() const noexcept { return inSequence_; }

 protected:
  // A sequence has no value of its own.
  Tween();
  // Sets the tween's place within one pass of its timeline (0 ... duration), in forward order.
  virtual void ApplyPosition(double position, int loopIndex);

  friend class Sequence;
  friend class TweenService;
  // Moves to `time` seconds since the tween's own start (its delay included), as a sequence's
  // timeline asks; fires its callbacks as crossed.
  void GotoFromParent(double time);
  void ResetForRestart();

 private:
  // One frame of `deltaTime` seconds. Does nothing when paused, complete or killed.
  void AdvanceSlow(double deltaTime);
  void Begin();
  void Goto(double elapsed, bool forceDone);
  double EasedFraction(double fraction) const;
  void FinishKill();
  // Turns the target of a looking path tween towards the path ahead of `eased`.
  void FaceAlongPath(float eased, bool backwards);
  bool TargetGone() const noexcept;
  // Whether the frames up to the end of the current pass may take the service's quick step: a
  // running transform move with nothing to tell anyone until its pass ends.
  bool FastMoveAllowed() const noexcept;
  // Every change of settings or state first takes the tween off the quick step (its clock comes
  // back from the service), until the next general step looks again.
  void LeaveFastLane() noexcept;

  // Functions, curve and owners live in Extras, made only when one of them is set, so that a
  // plain tween stays small.
  struct Extras {
    std::shared_ptr<const AnimationCurve> curve;
    std::shared_ptr<const TweenPath> path;
    Getter getter;
    Setter setter;
    std::function<std::shared_ptr<const TweenPath>(Vector4 start)> makePath;
    // Turns a path tween's target; set by the service for transforms.
    std::function<void(const Quaternion&)> face;
    PathMode pathMode = PathMode::Full3D;
    float lookAhead = 0;
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;
  };
  Extras& extras();
  void Call(Callback Extras::*callback);

  Ease ease_ = kDefaultEase;
  double invDuration_ = 0;  // set when the tween starts
  // While on the service's quick step, the service keeps these two.
  int completedLoops_ = 0;
  double elapsed_ = 0;
  const detail::ObjectAnchor* anchor_ = nullptr;  // of the target, owned below
  // Position tweens of a transform read and write it directly, without functions.
  Transform* localPositionTarget_ = nullptr;
  Vector4 start_{};
  Vector4 change_{};
  float overshoot_ = kDefaultOvershoot;
  // The service that advances this tween, and its place there; none once it has let go.
  TweenService* service_ = nullptr;
  std::size_t slot_ = 0;

  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool inSequence_ = false;
  bool hasOnUpdate_ = false;
  bool independentUpdate_ = false;
  bool relative_ = false;
  LoopType loopType_ = LoopType::Restart;
  bool speedBased_ = false;
  bool autoKill_ = true;
  bool killNotified_ = false;
  int loops_ = 1;
  const TweenPath* path_ = nullptr;  // built when a path tween starts, owned in Extras
  double duration_ = 0;
  double delay_ = 0;
  double delayElapsed_ = 0;
  std::unique_ptr<Extras> extras_;
  Vector4 end_{};
  std::shared_ptr<detail::ObjectAnchor> targetOwner_;
};

}  // namespace engine
