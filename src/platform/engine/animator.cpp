#include "platform/engine/animator.hpp"

#include <algorithm>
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
    return false;
  }
  playing_ = clipName;
  playbackTime_ = 0;
  nextEvent_ = 0;
  return true;
}

const AnimationClip* Animator::playing() const noexcept {
  if (playing_.empty() || !runtimeAnimatorController) return nullptr;
  for (const auto& clip : runtimeAnimatorController->animationClips) {
    if (clip.name == playing_) return &clip;
  }
  return nullptr;
}

void Animator::FireEvent(const AnimationEvent& event) {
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
  const double step = Time::deltaTime() * speed;
  if (step > 0) playbackTime_ = std::min(playbackTime_ + step, clip->length);
  // Copied: a receiver may play another clip or destroy this animator.
  std::vector<AnimationEvent> due;
  for (; nextEvent_ < clip->events.size() && clip->events[nextEvent_].time <= playbackTime_;
       ++nextEvent_) {
    due.push_back(clip->events[nextEvent_]);
  }
  const WeakRef<Animator> self(this);
  for (const auto& event : due) {
    if (!self) return;
    FireEvent(event);
  }
}

void from_json(const nlohmann::json& json, RuntimeAnimatorController& value) {
  value.animationClips.clear();
  for (const auto& item : json.at("animationClips")) {
    AnimationClip clip;
    clip.name = item.at("name").get<std::string>();
    clip.length = item.value("length", 0.0);
    if (!(clip.length >= 0)) throw std::invalid_argument("a clip's length is not negative");
    for (const auto& event : item.value("events", nlohmann::json::array())) {
      clip.events.push_back({event.value("time", 0.0), event.at("functionName").get<std::string>(),
                             event.value("stringParameter", std::string())});
    }
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    value.animationClips.push_back(std::move(clip));
  }
}

}  // namespace engine
