#include <string>

#include "platform/engine/animator.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterAnimator(Registry& registry) {
  using engine::Animator;
  ClassBinding<Animator, engine::Behaviour>(registry, "Animator")
      .Method("SetBool", &Animator::SetBool)
      .Method("GetBool", &Animator::GetBool)
      .Method("Play", &Animator::Play)
      .Method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo)
      .Property("runtimeAnimatorController",
                [](const Animator& animator) { return animator.runtimeAnimatorController; })
      .StaticMethod("StringToHash",
                    [](const std::string& name) { return Animator::StringToHash(name); });
}

}  // namespace lua
