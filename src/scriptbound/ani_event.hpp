#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animator.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/lua/function.hpp"

// Lets scripts hang functions on the animation events of their object: an event that calls
// "AniFunc" with a name runs the function registered first under that name.
class AniEvent : public engine::Behaviour, public engine::IAnimationEventReceiver {
 public:
  void RegisterFunction(lua::Function action, std::string name);
  // Calls the first function registered under name with no arguments; an unknown name does
  // nothing, an entry without a function logs "[AniEvent] no find function".
  void AniFunc(const std::string& name);

  bool OnAnimationEvent(std::string_view functionName, const std::string& parameter) override;
  void OnDestroy() override;

 private:
  std::vector<lua::Function> _actions;
  std::vector<std::string> _names;
};
