/*
 * Binds the data that describes animation to Lua, for scripts to look at but not change. A script
 * goes from a controller to its table of clips, and from a clip to its table of events; every step
 * is a getter with no setter beside it. The info on the current state is bound by a function of
 * its own and stands apart from that chain.
 */
#include <array>
#include <string_view>

#include "platform/engine/animator.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

// EnumName looks up a clip's wrapMode in this table, so the names have to keep the order of the
// engine's enumerators. Moving one would still compile and hand scripts the wrong mode.
constexpr std::array<std::string_view, 4> kWrapModes{"Default", "Once", "Loop", "ClampForever"};

}  // namespace

// Clips, their events and the controller that lists them reach scripts as copies: they describe
// what the scene's animator plays, and a script changes playback through the Animator.
void RegisterAnimationClip(Registry& registry) {
  using engine::AnimationClip;
  using engine::AnimationEvent;
  ClassBinding<AnimationEvent>(registry, "AnimationEvent")
      .ReadOnlyField("time", &AnimationEvent::time)
      .ReadOnlyField("functionName", &AnimationEvent::functionName)
      .ReadOnlyField("stringParameter", &AnimationEvent::stringParameter);
  ClassBinding<AnimationClip>(registry, "AnimationClip")
      .Note("A copy of a clip of the animator's controller: its values are read, not written.")
      .ReadOnlyField("name", &AnimationClip::name)
      .ReadOnlyField("length", &AnimationClip::length)
      .ReadOnlyField("frameRate", &AnimationClip::frameRate)
      .Property("wrapMode",
                [](const AnimationClip& clip) { return EnumName(kWrapModes, clip.wrapMode); })
      .Property("isLooping", &AnimationClip::isLooping)
      .Property("events",
                [](const AnimationClip& clip) { return TableOf<AnimationEvent>{clip.events}; });
  using engine::RuntimeAnimatorController;
  ClassBinding<RuntimeAnimatorController>(registry, "RuntimeAnimatorController")
      .Property("animationClips", [](const RuntimeAnimatorController& controller) {
        // The table is made anew from the controller's list on each read, so a script that loops
        // over the clips does better to keep the result in a local.
        return TableOf<AnimationClip>{controller.animationClips};
      });
}

// With a normalizedTime of 2.25 and a length of 2, two cycles are done and the third is a quarter
// through, at 0.5 into the clip.
void RegisterAnimatorStateInfo(Registry& registry) {
  using engine::AnimatorStateInfo;
  ClassBinding<AnimatorStateInfo>(registry, "AnimatorStateInfo")
      .Note(
          "Taken when Animator:GetCurrentAnimatorStateInfo(layer) is called; only layer 0 plays "
          "clips (another layer, or no clip playing, gives a state of no name). normalizedTime "
          "counts cycles: its fraction is the place in the clip. Hashes are Animator.StringToHash "
          "of the name and of \"Base Layer.\" .. name; speed is the state's own, 1 (states here "
          "have "
          "none of their own).")
      .Method("IsName", &AnimatorStateInfo::IsName)
      .Method("IsTag", &AnimatorStateInfo::IsTag)
      .ReadOnlyField("fullPathHash", &AnimatorStateInfo::fullPathHash)
      .ReadOnlyField("shortNameHash", &AnimatorStateInfo::shortNameHash)
      .ReadOnlyField("tagHash", &AnimatorStateInfo::tagHash)
      .ReadOnlyField("normalizedTime", &AnimatorStateInfo::normalizedTime)
      .ReadOnlyField("length", &AnimatorStateInfo::length)
      .ReadOnlyField("speed", &AnimatorStateInfo::speed)
      .ReadOnlyField("loop", &AnimatorStateInfo::loop);
}

}  // namespace lua
