/*
 * Play picks a clip by name and rewinds three cursors: the time, the next event and the loop
 * cycle. Each Update moves them forward together, gathers the events that playback has passed and
 * hands them to FireEvent. The clip is kept by name and looked up again through playing(), so a
 * controller without that name leaves nothing playing. Bools, numbers and triggers are plain
 * stores that playback does not read. The event cursor relies on events sorted by time, which
 * from_json provides.
 */
#include "platform/engine/animator.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/game_object.hpp"
#include "platform/engine/guarded_call.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"

namespace engine {

bool Animator::GetBool(const std::string& name) const {
  const auto found = parameters_.find(name);
  return found != parameters_.end() && found->second;
}

float Animator::GetFloat(const std::string& name) const {
  const auto found = floats_.find(name);
  return found != floats_.end() ? found->second : 0.0F;
}

int Animator::GetInteger(const std::string& name) const {
  const auto found = integers_.find(name);
  return found != integers_.end() ? found->second : 0;
}

void Animator::ResetTrigger(const std::string& name) {
  if (const auto found = triggers_.find(name); found != triggers_.end()) triggers_.erase(found);
}

bool Animator::IsTriggerSet(const std::string& name) const { return triggers_.contains(name); }

bool Animator::Play(const std::string& clipName) {
  if (!runtimeAnimatorController) return false;
  const auto& clips = runtimeAnimatorController->animationClips;
  if (std::none_of(clips.begin(), clips.end(),
                   [&](const AnimationClip& clip) { return clip.name == clipName; })) {
    // Returns before any field changes, so a clip already playing carries on.
    return false;
  }
  // The cursors belong to the clip named here and are reset with it; a stale nextEvent_ would skip
  // the new clip's first events. Playing the current clip again restarts it.
  playing_ = clipName;
  playbackTime_ = 0;
  nextEvent_ = 0;
  loopCycle_ = 0;
  return true;
}

// With duplicate names the first clip wins. The pointer is good only until the controller's clip
// vector changes.
const AnimationClip* Animator::playing() const noexcept {
  if (playing_.empty() || !runtimeAnimatorController) return nullptr;
  for (const auto& clip : runtimeAnimatorController->animationClips) {
    if (clip.name == playing_) return &clip;
  }
  return nullptr;
}

void Animator::FireEvent(const AnimationEvent& event) {
  // Set only when a receiver returns true, so one that throws does not count as having taken the
  // event.
  bool received = false;
  for (Component* component : GetComponents<Component>()) {
    auto* receiver = dynamic_cast<IAnimationEventReceiver*>(component);
    if (receiver == nullptr) continue;
    detail::GuardedCall([&] {
      if (receiver->OnAnimationEvent(event.functionName, event.stringParameter)) received = true;
    });
  }
  if (!received) {
    Log::Error("AnimationEvent '" + event.functionName + "' on animation '" + playing_ +
               "' has no receiver!");
  }
}

void Animator::Update() {
  const AnimationClip* clip = playing();
  if (clip == nullptr) return;
  // 0, a negative speed or not a number holds the clip where it is.
  const double scaled = Time::deltaTime() * speed;
  const double step = scaled > 0 ? scaled : 0;
  // Copied: a receiver may play another clip or destroy this animator.
  std::vector<AnimationEvent> due;
  double place = 0;
  // The time of a looping clip is not wrapped: with length 1, a time of 2.25 gives cycle 2 and
  // place 0.25. A looping clip of zero length takes the other branch, which avoids dividing by
  // zero.
  if (clip->isLooping() && clip->length > 0) {
    playbackTime_ += step;
    const double cycle = std::floor(playbackTime_ / clip->length);
    // Say length is 1, with events at 0.2 and 0.9, and the time goes from 0.8 to 1.3. The 0.9
    // event is queued here, the cursor returns to 0, and the loop below adds the 0.2 event because
    // place is 0.3.
    if (cycle > loopCycle_) {
      // The rest of the cycle that ended; a frame that spans several cycles fires each event
      // once, not once per cycle skipped.
      due.insert(due.end(), clip->events.begin() + static_cast<std::ptrdiff_t>(nextEvent_),
                 clip->events.end());
      nextEvent_ = 0;
      loopCycle_ = cycle;
    }
    place = playbackTime_ - cycle * clip->length;
  } else {
    // The time stops at the clip's length, so an event placed exactly there still fires, and one
    // placed later does not.
    playbackTime_ = std::min(playbackTime_ + step, clip->length);
    place = playbackTime_;
  }
  // Because of <=, an event at time 0 fires in the first Update after Play, even when the step is
  // 0.
  for (; nextEvent_ < clip->events.size() && clip->events[nextEvent_].time <= place; ++nextEvent_) {
    due.push_back(clip->events[nextEvent_]);
  }
  // The cursors are final before the first event goes out, so a receiver that calls Play can reset
  // them without this Update overwriting them.
  const WeakRef<Animator> self(this);
  for (const auto& event : due) {
    // Only destruction ends the loop; after a receiver plays another clip, the old clip's
    // remaining due events still fire.
    if (!self) return;
    FireEvent(event);
  }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  AnimatorStateInfo info;
  const AnimationClip* clip = playing();
  if (layerIndex != 0 || clip == nullptr) return info;
  info.name = clip->name;
  info.tag = clip->tag;
  info.shortNameHash = StringToHash(clip->name);
  info.fullPathHash = StringToHash(std::string(kBaseLayer) + "." + clip->name);
  info.tagHash = StringToHash(clip->tag);
  info.length = clip->length;
  info.loop = clip->isLooping();
  // A clip of no length is at its end as soon as it starts.
  info.normalizedTime = clip->length > 0 ? playbackTime_ / clip->length : 1.0;
  return info;
}

int Animator::StringToHash(std::string_view text) noexcept {
  // Unsigned arithmetic wraps modulo 2^32, as the hash needs. The cast below keeps bytes above 127
  // from being sign-extended.
  std::uint32_t hash = 2166136261U;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619U;
  }
  return static_cast<int>(hash);
}

bool AnimatorStateInfo::IsName(const std::string& stateName) const {
  if (name.empty()) return false;
  return stateName == name || stateName == std::string(Animator::kBaseLayer) + "." + name;
}

bool AnimatorStateInfo::IsTag(const std::string& stateTag) const {
  // Tests name, not tag: a playing clip without a tag matches an empty stateTag, while a state of
  // no clip matches nothing.
  return !name.empty() && stateTag == tag;
}

namespace {

WrapMode WrapModeNamed(const std::string& text) {
  if (text == "Default") return WrapMode::Default;
  if (text == "Once") return WrapMode::Once;
  if (text == "Loop") return WrapMode::Loop;
  if (text == "ClampForever") return WrapMode::ClampForever;
  throw std::invalid_argument("a clip's wrapMode is Default, Once, Loop or ClampForever");
}

}  // namespace

void from_json(const nlohmann::json& json, RuntimeAnimatorController& value) {
  // Cleared first, so when a later clip throws, value holds just the clips read before it.
  value.animationClips.clear();
  for (const auto& item : json.at("animationClips")) {
    AnimationClip clip;
    clip.name = item.at("name").get<std::string>();
    clip.length = item.value("length", 0.0);
    // Written as a negated comparison so that NaN is refused too.
    if (!(clip.length >= 0) || !std::isfinite(clip.length)) {
      throw std::invalid_argument("a clip's length is a finite number, not negative");
    }
    clip.frameRate = item.value("frameRate", 60.0F);
    if (!(clip.frameRate > 0) || !std::isfinite(clip.frameRate)) {
      throw std::invalid_argument("a clip's frameRate is a finite number above 0");
    }
    clip.wrapMode = WrapModeNamed(item.value("wrapMode", std::string("Default")));
    clip.tag = item.value("tag", std::string());
    for (const auto& event : item.value("events", nlohmann::json::array())) {
      clip.events.push_back({event.value("time", 0.0), event.at("functionName").get<std::string>(),
                             event.value("stringParameter", std::string())});
    }
    // Update stops at the first event later than the current place, so an unsorted list would hold
    // back earlier ones. The stable sort keeps events of equal time in their JSON order.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    value.animationClips.push_back(std::move(clip));
  }
}

}  // namespace engine
