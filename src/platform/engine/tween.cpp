/*
 * Animates a value from a start to an end. The start is read late, in Begin, once the delay is
 * over. AdvanceSlow, on the tween's own clock, or GotoFromParent, on a sequence's, then passes an
 * elapsed time to Goto, which finds the pass and the place in it, has ApplyPosition write the
 * value and runs the callbacks. While a tween is in the service's fast lane its progress lives in
 * a slot there, so methods that change what the lane relies on leave it first. Setters and
 * callbacks may kill the tween, so killed_ is tested again after them.
 */
#include "platform/engine/tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/log.hpp"
#include "platform/engine/transform.hpp"
#include "platform/engine/tween_service.hpp"

namespace engine {
namespace {

double CheckedSeconds(double seconds, const char* what) {
  // NaN needs its own test, as it compares false with 0. Infinity passes.
  if (std::isnan(seconds) || seconds < 0) {
    Log::Warning(std::string("Tween: ") + what + " " + std::to_string(seconds) +
                 " is not a length of time; using 0");
    return 0;
  }
  return seconds;
}

Vector4 Add(Vector4 a, Vector4 b) noexcept { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 Sub(Vector4 a, Vector4 b) noexcept { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }

}  // namespace

Tween::Tween(Getter getter, Setter setter, Vector4 endValue, double duration)
    : duration_(CheckedSeconds(duration, "duration")), end_(endValue) {
  if (getter || setter) {
    extras().getter = std::move(getter);
    extras().setter = std::move(setter);
  }
}

// Made on first use, so a tween without accessors or callbacks may have none; code that only reads
// must test extras_ for null.
Tween::Extras& Tween::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

void Tween::Call(Callback Extras::*callback) {
  if (extras_ == nullptr || !((*extras_).*callback)) return;
  // A copy: the callback may replace itself.
  const Callback call = (*extras_).*callback;
  call();
}

Tween::Tween() : ease_(Ease::Linear) {}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  LeaveFastLane();
  // Custom is kept only when a curve was set before; otherwise there would be nothing to evaluate.
  ease_ = ease == Ease::Custom && (extras_ == nullptr || !extras_->curve) ? Ease::Linear : ease;
  overshoot_ = std::isfinite(overshoot) ? overshoot : kDefaultOvershoot;
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  LeaveFastLane();
  // A curve without keys says nothing about the motion: linear, rather than a standstill.
  if (curve.length() == 0) return SetEase(Ease::Linear);
  // One bad key refuses the whole curve, and the ease set before stays.
  for (const Keyframe& key : curve.keys()) {
    if (!std::isfinite(key.value) || !std::isfinite(key.inTangent) ||
        !std::isfinite(key.outTangent)) {
      Log::Warning("Tween: easing curve has a key that is not a finite number; curve ignored");
      return *this;
    }
  }
  extras().curve = std::make_shared<const AnimationCurve>(std::move(curve));
  ease_ = Ease::Custom;
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  LeaveFastLane();
  delay_ = CheckedSeconds(seconds, "delay");
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  LeaveFastLane();
  // Any negative count means endless and is stored as -1; 0 becomes one pass.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  LeaveFastLane();
  relative_ = relative;
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  LeaveFastLane();
  speedBased_ = speedBased;
  return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
  independentUpdate_ = independentUpdate;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetLookAt(float lookAhead) {
  // NaN is caught first because clamp would let it through.
  extras().lookAhead = std::isnan(lookAhead) ? 0.0F : std::clamp(lookAhead, 0.0F, 1.0F);
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  LeaveFastLane();
  // anchor_ is a plain pointer to what targetOwner_ holds, so both change together. Without a
  // target it is null, and TargetGone stays false.
  targetOwner_ = target != nullptr ? target->anchor() : nullptr;
  anchor_ = targetOwner_.get();
  return *this;
}

Tween& Tween::OnStart(Callback callback) {
  extras().onStart = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(Callback callback) {
  LeaveFastLane();
  extras().onUpdate = std::move(callback);
  // Mirrors whether a callback is set, so that an empty one clears it; FastMoveAllowed and Goto
  // read this flag.
  hasOnUpdate_ = static_cast<bool>(extras_->onUpdate);
  return *this;
}
Tween& Tween::OnStepComplete(Callback callback) {
  extras().onStepComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(Callback callback) {
  extras().onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(Callback callback) {
  extras().onKill = std::move(callback);
  return *this;
}

double Tween::FullDuration() const noexcept {
  // Endless must be sorted out first, as the product below would use -1. Otherwise the delay
  // counts once: delay 1, duration 2 and 3 loops give 7.
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return delay_ + duration_ * loops_;
}

bool Tween::TargetGone() const noexcept {
  return anchor_ != nullptr && (anchor_->destroyed || anchor_->object == nullptr);
}

// The steps build on each other: the start gives the change and the path, and these give the
// distance that a speed-based duration needs.
void Tween::Begin() {
  started_ = true;
  if (localPositionTarget_ != nullptr) {
    const Vector3 p = localPositionTarget_->localPosition();
    start_ = {p.x, p.y, p.z, 0};
  } else if (extras_ && extras_->getter) {
    start_ = extras_->getter();
  }
  // A relative end is a distance: start 5 and end 3 give change 3 and end 8, while an absolute end
  // of 3 gives change -2.
  if (relative_) {
    change_ = end_;
    end_ = Add(start_, end_);
  } else {
    change_ = Sub(end_, start_);
  }
  if (extras_ && extras_->makePath) {
    extras_->path = extras_->makePath(start_);
    path_ = extras_->path.get();
  }
  if (speedBased_) {
    // Until now duration_ held a speed in units per second: a distance of 10 at 4 becomes 2.5
    // seconds. A speed of zero or infinity gives 0, which ends the tween at its first step.
    const double speed = duration_;
    const double distance =
        path_ ? path_->length()
              : std::sqrt(double{change_.x} * change_.x + double{change_.y} * change_.y +
                          double{change_.z} * change_.z + double{change_.w} * change_.w);
    duration_ = speed > 0 && std::isfinite(speed) ? distance / speed : 0;
  }
  // Stays 0 when there is no usable inverse, which keeps the tween out of the fast lane.
  invDuration_ = duration_ > 0 && std::isfinite(1.0 / duration_) ? 1.0 / duration_ : 0;
  Call(&Extras::onStart);
}

double Tween::EasedFraction(double fraction) const {
  // Linear stays in double so that a sequence's timeline lands exactly on its items' places.
  if (ease_ == Ease::Linear) return std::clamp(fraction, 0.0, 1.0);
  const auto t = static_cast<float>(fraction);
  if (ease_ == Ease::Custom && extras_ && extras_->curve) return extras_->curve->Evaluate(t);
  return Evaluate(ease_, t, overshoot_);
}

void Tween::ApplyPosition(double position, int loopIndex) {
  double fraction = duration_ > 0 ? position / duration_ : 1.0;
  // Odd passes run backwards: 0.25 becomes 0.75. Turning the fraction before easing makes the way
  // back retrace the way out.
  if (loopType_ == LoopType::Yoyo && loopIndex % 2 == 1) fraction = 1.0 - fraction;
  const auto eased = static_cast<float>(EasedFraction(fraction));
  const float loopsDone = loopType_ == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0F;
  Vector4 value;
  if (path_ != nullptr) {
    const Vector3 p = path_->Evaluate(eased);
    // Each finished incremental pass shifts the path by its whole span, so the next begins where
    // the last ended.
    const Vector3 offset = (path_->points().back() - path_->points().front()) * loopsDone;
    value = {p.x + offset.x, p.y + offset.y, p.z + offset.z, 0};
    if (extras_ && extras_->lookAhead > 0 && extras_->face) {
      FaceAlongPath(eased, loopType_ == LoopType::Yoyo && loopIndex % 2 == 1);
    }
  } else {
    // In the third incremental pass (loopIndex 2) at half way f is 2.5, so start 0 and change 10
    // give 25.
    const float f = loopsDone + eased;
    value = {start_.x + change_.x * f, start_.y + change_.y * f, start_.z + change_.z * f,
             start_.w + change_.w * f};
  }
  if (localPositionTarget_ != nullptr) {
    localPositionTarget_->set_localPosition({value.x, value.y, value.z});
  } else if (extras_ && extras_->setter) {
    extras_->setter(value);
  }
}

void Tween::FaceAlongPath(float eased, bool backwards) {
  // The direction comes from two points on the path, lookAhead apart. At here 1 with a step of 0.1
  // the forward point clamps to 1 as well, so the points 0.9 and 1 are used instead.
  const float step = backwards ? -extras_->lookAhead : extras_->lookAhead;
  const float here = std::clamp(eased, 0.0F, 1.0F);
  float ahead = std::clamp(here + step, 0.0F, 1.0F);
  Vector3 direction = path_->Evaluate(ahead) - path_->Evaluate(here);
  if (ahead == here) {
    // At an end of the path: keep facing the way it arrived.
    ahead = std::clamp(here - step, 0.0F, 1.0F);
    direction = path_->Evaluate(here) - path_->Evaluate(ahead);
  }
  Quaternion rotation;
  // When no facing can be made from the direction, the rotation is left alone.
  if (FacingAlong(direction, extras_->pathMode, rotation)) extras_->face(rotation);
}

void Tween::Goto(double elapsed, bool forceDone) {
  elapsed_ = elapsed;
  const bool infinite = loops_ < 0;
  int loopIndex = 0;
  // Stays the full duration when the tween ends, so the last value is the end of the last pass,
  // not the start of another.
  double position = duration_;
  bool done = forceDone;
  if (duration_ <= 0) {
    // Nothing to animate: the end value at once, and a tween looping for ever ends too, as it
    // would otherwise repeat without end inside one frame.
    loopIndex = infinite ? 0 : loops_ - 1;
    done = true;
  } else if (forceDone) {
    loopIndex = infinite ? completedLoops_ : loops_ - 1;
  } else if (!infinite && elapsed >= duration_ * loops_) {
    loopIndex = loops_ - 1;
    done = true;
  } else {
    // With duration 2 and 3 loops, elapsed 5 is 2 whole passes and position 1; elapsed 6 was
    // already caught above as the end.
    const double passes = std::floor(elapsed / duration_);
    position = elapsed - passes * duration_;
    // Capped one below the largest int, which leaves room for loopIndex + 1.
    loopIndex = passes >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() - 1
                                                          : static_cast<int>(passes);
  }
  const int previous = completedLoops_;
  completedLoops_ = done ? loopIndex + 1 : loopIndex;
  ApplyPosition(position, loopIndex);
  if (killed_) return;
  // Runs once even when a long step crossed several passes, and not when time went back.
  if (completedLoops_ > previous) Call(&Extras::onStepComplete);
  if (killed_) return;
  if (hasOnUpdate_) Call(&Extras::onUpdate);
  if (killed_ || !done) return;
  complete_ = true;
  Call(&Extras::onComplete);
  // Inside a sequence a finished tween stays alive, as GotoFromParent may rewind and play it
  // again.
  if (autoKill_ && !inSequence_) Kill();
}

void Tween::AdvanceSlow(double deltaTime) {
  if (killed_ || complete_ || !playing_ || inSequence_) return;
  if (TargetGone()) {
    Kill();
    return;
  }
  if (delayElapsed_ < delay_) {
    delayElapsed_ += deltaTime;
    if (delayElapsed_ < delay_) return;
    // Time beyond the delay is passed on, not lost: delay 1, 0.9 waited and a step of 0.3 leave
    // 0.2 for the motion.
    deltaTime = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
  }
  if (!started_) {
    Begin();
    if (killed_) return;
  }
  Goto(elapsed_ + deltaTime, false);
}

// Begin must have run, as it sets the start and invDuration_. Paths, curves and update callbacks
// need the full Goto.
bool Tween::FastMoveAllowed() const noexcept {
  return localPositionTarget_ != nullptr && anchor_ != nullptr && started_ && playing_ &&
         !complete_ && !killed_ && !inSequence_ && !hasOnUpdate_ && path_ == nullptr &&
         ease_ != Ease::Custom && invDuration_ > 0 && (loops_ < 0 || completedLoops_ < loops_);
}

void Tween::LeaveFastLane() noexcept {
  if (service_ != nullptr) service_->LeaveFastLane(*this);
}

double Tween::Elapsed() const noexcept {
  // In the lane the slot has the current time and elapsed_ lags behind; outside it there is no
  // slot.
  const TweenService::Slot* slot = service_ != nullptr ? service_->FastSlotOf(*this) : nullptr;
  return slot != nullptr ? slot->elapsed : elapsed_;
}

int Tween::CompletedLoops() const noexcept {
  const TweenService::Slot* slot = service_ != nullptr ? service_->FastSlotOf(*this) : nullptr;
  return slot != nullptr ? slot->pass : completedLoops_;
}

void Tween::GotoFromParent(double time) {
  LeaveFastLane();
  if (killed_) return;
  if (TargetGone()) {
    Kill();
    return;
  }
  const double local = time - delay_;
  if (local < 0) {
    // Before its place on the timeline: back at its start when a loop rewound it.
    if (started_ && elapsed_ > 0) {
      // Written directly instead of through Goto, so rewinding runs no step or update callbacks.
      ApplyPosition(0, 0);
      elapsed_ = 0;
      completedLoops_ = 0;
      complete_ = false;
    }
    return;
  }
  if (!started_) Begin();
  if (killed_) return;
  if (complete_) {
    // Still past its own end: returning keeps onComplete from running again on each step. An
    // earlier time means the sequence went back, so the tween is revived.
    if (local >= FullDuration() - delay_) return;
    complete_ = false;
    completedLoops_ = 0;
  }
  Goto(local, false);
}

void Tween::Complete() {
  LeaveFastLane();
  if (killed_ || complete_) return;
  if (TargetGone()) {
    Kill();
    return;
  }
  delayElapsed_ = delay_;
  // Even a tween that has not moved needs its start and change before the end value can be worked
  // out.
  if (!started_) Begin();
  if (killed_) return;
  // An endless tween has no last pass, so it finishes the one it is in.
  Goto(loops_ < 0 ? elapsed_ : duration_ * loops_, true);
}

void Tween::Kill(bool complete) {
  LeaveFastLane();
  if (killed_) return;
  // Complete may already have killed the tween through autoKill_ or a callback, hence the second
  // test.
  if (complete) Complete();
  if (killed_) return;
  // Set before onKill runs, so a callback that calls Kill again returns at once.
  killed_ = true;
  FinishKill();
}

void Tween::FinishKill() {
  if (killNotified_) return;
  killNotified_ = true;
  Call(&Extras::onKill);
}

void Tween::ResetForRestart() {
  LeaveFastLane();
  // started_ stays true, so Begin does not run again: it would add a relative end twice and take a
  // duration already worked out for a speed.
  if (started_) ApplyPosition(0, 0);
  elapsed_ = 0;
  delayElapsed_ = 0;
  completedLoops_ = 0;
  complete_ = false;
  playing_ = true;
}

void Tween::Restart() {
  if (killed_) return;
  ResetForRestart();
}

}  // namespace engine
