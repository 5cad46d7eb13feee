#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/behaviour.hpp"

namespace engine {

// A timeline as the director here knows it: a name and a duration in seconds. The tracks a
// timeline would carry are not played; scripts time their own work by the director.
struct PlayableAsset {
  std::string name;
  double duration = 0;
};

enum class PlayState : std::uint8_t { Paused, Playing };
// What the director does at the end of its timeline: None stops (back to 0), Hold stays on the
// last moment while still playing, Loop starts over.
enum class DirectorWrapMode : std::uint8_t { Hold, Loop, None };

// Plays a timeline on the frame loop's time: each frame it is playing, time moves on by the
// frame's delta. The played, paused and stopped listeners hear the director when its state
// changes that way; a listener may call back into the director (stop it, play it again).
class PlayableDirector : public Behaviour {
 public:
  using Listener = std::function<void(PlayableDirector&)>;

  std::shared_ptr<const PlayableAsset> playableAsset;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  bool playOnAwake = true;
  // Where Play starts after a stop; finite (set_initialTime refuses any other).
  double initialTime() const noexcept { return initialTime_; }
  void set_initialTime(double value);

  Listener played;
  Listener paused;
  Listener stopped;

  double duration() const noexcept { return playableAsset ? playableAsset->duration : 0; }
  double time() const noexcept { return time_; }
  // A time that is not a finite number is refused (std::invalid_argument); one outside the
  // timeline is kept until the next evaluation places it.
  void set_time(double value);
  PlayState state() const noexcept { return state_; }

  // Playing from where it stands (initialTime after a stop); no change while playing.
  void Play();
  void Pause();
  // Playing again after a pause; nothing when not paused.
  void Resume();
  // Paused at initialTime, with stopped heard when it was playing or paused mid-way.
  void Stop();
  // Places the current time on the timeline by the wrap mode, without moving it on; a time past
  // the end of a timeline wrapped by None stops the director.
  void Evaluate();

  void Awake() override;
  void Update() override;

 private:
  void Tell(const Listener& listener);

  double time_ = 0;
  double initialTime_ = 0;
  PlayState state_ = PlayState::Paused;
  // Between Play and Stop, paused or not: Stop tells only a director that was started.
  bool started_ = false;
};

}  // namespace engine
