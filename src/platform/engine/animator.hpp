#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.hpp"

namespace engine {

// A call that a clip makes at a moment of its playback: the method named functionName of the
// components on the animator's object, with stringParameter as its argument.
struct AnimationEvent {
  double time = 0;
  std::string functionName;
  std::string stringParameter;
};

// What a clip does after its last frame: Loop starts it over (its events fire again each
// cycle); every other mode holds the last frame.
enum class WrapMode : std::uint8_t { Default, Once, Loop, ClampForever };

// A named animation of known length (seconds), with its events sorted by time. The tag is the
// one its state carries, for AnimatorStateInfo::IsTag.
struct AnimationClip {
  std::string name;
  double length = 0;
  float frameRate = 60;
  WrapMode wrapMode = WrapMode::Default;
  std::string tag;
  std::vector<AnimationEvent> events;

  bool isLooping() const noexcept { return wrapMode == WrapMode::Loop; }
};

// Where an animator's layer stands in the clip it plays. Only the base layer (0) plays clips;
// a state of no clip has empty names, zero hashes and zero times.
struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  int fullPathHash = 0;
  int shortNameHash = 0;
  int tagHash = 0;
  // Cycles played: the fraction is the place in the clip, the whole part how often it looped.
  double normalizedTime = 0;
  double length = 0;
  float speed = 1;
  bool loop = false;

  // The state's own name or its full path ("Base Layer.Name").
  bool IsName(const std::string& stateName) const;
  bool IsTag(const std::string& stateTag) const;
};

// The clips an animator can play.
struct RuntimeAnimatorController {
  std::vector<AnimationClip> animationClips;
};

// Components that take animation events implement this; a receiver that has no method of that
// name returns false.
class IAnimationEventReceiver {
 public:
  virtual bool OnAnimationEvent(std::string_view functionName, const std::string& parameter) = 0;

 protected:
  ~IAnimationEventReceiver() = default;
};

// Plays the clips of its controller and keeps boolean parameters for whoever drives it. A clip
// being played advances with the frame's time and fires each of its events once, when the
// playback passes the event's time; the clip then stays on its last frame.
class Animator : public Behaviour {
 public:
  std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;

  void SetBool(const std::string& name, bool value) { parameters_[name] = value; }
  // False for a parameter never set.
  bool GetBool(const std::string& name) const;
  // Number parameters, 0 when never set. The animator keeps them for whoever reads them: its
  // clips do not blend by them.
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { integers_[name] = value; }
  int GetInteger(const std::string& name) const;
  // A trigger stays set until reset: there is no state machine here to consume it.
  void SetTrigger(const std::string& name) { triggers_.insert(name); }
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;

  // Multiplies the frame's time as the clip advances; 0, a negative speed or not a number holds
  // the clip where it is.
  float speed = 1.0F;

  // Starts the named clip of the controller from its beginning; false when there is none.
  bool Play(const std::string& clipName);
  // The clip being played, or null.
  const AnimationClip* playing() const noexcept;
  double playbackTime() const noexcept { return playbackTime_; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;

  // A 32-bit FNV-1a hash of the text, the way state names and tags are hashed here.
  static int StringToHash(std::string_view text) noexcept;
  static constexpr const char* kBaseLayer = "Base Layer";

  // Fires one event at once, as the clip would: every receiver on this object is offered it;
  // when none has the method, an error is logged.
  void FireEvent(const AnimationEvent& event);

  void Update() override;

 private:
  std::map<std::string, bool, std::less<>> parameters_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> integers_;
  std::set<std::string, std::less<>> triggers_;
  std::string playing_;
  double playbackTime_ = 0;
  std::size_t nextEvent_ = 0;
  double loopCycle_ = 0;
};

// {"animationClips": [{"name": "Window_Off", "length": 0.25, "frameRate": 30,
// "wrapMode": "Loop", "tag": "Closing", "events": [{"time": 0.1, "functionName": "AniFunc",
// "stringParameter": "hit"}]}]}
void from_json(const nlohmann::json& json, RuntimeAnimatorController& value);

}  // namespace engine
