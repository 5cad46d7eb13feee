/*
 * Advances a clock by the frame's delta while playing, then fits it to the asset's duration.
 * Update feeds Evaluate, which may end in Stop, and state changes are reported through Tell. The
 * fields are set before the listener is told, so one that calls back in sees the new state.
 */
#include "platform/engine/playable_director.hpp"

#include <cmath>
#include <stdexcept>

#include "platform/engine/guarded_call.hpp"
#include "platform/engine/time.hpp"

namespace engine {

void PlayableDirector::set_time(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("a director's time is a finite number");
  time_ = value;
}

void PlayableDirector::set_initialTime(double value) {
  if (!std::isfinite(value)) {
    throw std::invalid_argument("a director's initialTime is a finite number");
  }
  initialTime_ = value;
}

void PlayableDirector::Play() {
  if (state_ == PlayState::Playing) return;
  // Only a fresh start rewinds, so Play after Pause carries on; a set_time made while stopped is
  // overwritten here.
  if (!started_) time_ = initialTime_;
  started_ = true;
  state_ = PlayState::Playing;
  Tell(played);
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  Tell(paused);
}

void PlayableDirector::Resume() {
  if (state_ == PlayState::Playing || !started_) return;
  state_ = PlayState::Playing;
  Tell(played);
}

void PlayableDirector::Stop() {
  const bool wasStarted = started_;
  started_ = false;
  state_ = PlayState::Paused;
  time_ = initialTime_;
  if (wasStarted) Tell(stopped);
}

void PlayableDirector::Evaluate() {
  const double length = duration();
  if (time_ < 0) time_ = 0;
  // A time exactly at the end stays, so None stops only once past it.
  if (time_ <= length) return;
  switch (extrapolationMode) {
    case DirectorWrapMode::Hold:
      time_ = length;
      break;
    case DirectorWrapMode::Loop:
      // With length 4, a time of 9.5 becomes 1.5; fmod by a zero length would give NaN.
      time_ = length > 0 ? std::fmod(time_, length) : 0;
      break;
    case DirectorWrapMode::None:
      Stop();
      break;
  }
}

void PlayableDirector::Awake() {
  if (playOnAwake && playableAsset) Play();
}

void PlayableDirector::Update() {
  if (state_ != PlayState::Playing) return;
  time_ += Time::deltaTime();
  Evaluate();
}

void PlayableDirector::Tell(const Listener& listener) {
  if (!listener) return;
  // Copied: the listener may replace itself.
  const Listener call = listener;
  detail::GuardedCall([&] { call(*this); });
}

}  // namespace engine
