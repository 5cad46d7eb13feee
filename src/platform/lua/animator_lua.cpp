/*
 * Exposes the animator component to Lua, on top of what its Behaviour base offers. Scripts start
 * clips with Play, store and read back parameters by name, and ask for a snapshot of the current
 * state. Nearly every entry goes straight to the engine's own member, so the rules for names and
 * layers are kept there.
 */
#include <string>

#include "platform/engine/animator.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterAnimator(Registry& registry) {
  using engine::Animator;
  // speed is bound as a writable field, whereas the controller has a getter alone: a script can
  // change the pace of playback but cannot swap the set of clips.
  ClassBinding<Animator, engine::Behaviour>(registry, "Animator")
      .Note(
          "A stand-in for the state machine: Play starts a clip by name and its events fire as it "
          "plays; bool, float and integer parameters and triggers (IsTriggerSet, the host's own) "
          "are kept for scripts to read back, but no transition reads them, so a trigger stays "
          "set until ResetTrigger.")
      .Method("SetBool", &Animator::SetBool)
      .Method("GetBool", &Animator::GetBool)
      .Method("SetFloat", &Animator::SetFloat)
      .Method("GetFloat", &Animator::GetFloat)
      .Method("SetInteger", &Animator::SetInteger)
      .Method("GetInteger", &Animator::GetInteger)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger)
      .Method("IsTriggerSet", &Animator::IsTriggerSet)
      .Method("Play", &Animator::Play)
      .Field("speed", &Animator::speed)
      .Method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo)
      .Property("runtimeAnimatorController",
                [](const Animator& animator) { return animator.runtimeAnimatorController; })
      .StaticMethod("StringToHash",
                    [](const std::string& name) { return Animator::StringToHash(name); });
}

}  // namespace lua
