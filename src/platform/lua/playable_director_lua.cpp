/*
 * Binds a timeline director, its asset and two sets of enum names to Lua. Modes and states cross
 * as strings, through the name tables at the top. A script function given to played, paused or
 * stopped is wrapped by Listen in a ScriptListener, which the director stores and later calls;
 * ListenerOf unwraps it again when the script reads the property. The enum names and PlayableAsset
 * are registered before the director, whose properties use them.
 */
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/playable_director.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/name_constants.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

using engine::PlayableDirector;

// Gives the state property its text. The list is spelled again in RegisterPlayableDirector for the
// PlayState constants, and the two must stay in step.
constexpr std::array<std::string_view, 2> kPlayStates{"Paused", "Playing"};
// Serves both directions of extrapolationMode: the getter takes a name from it and the setter
// looks one up in it.
constexpr std::array<std::string_view, 3> kWrapModes{"Hold", "Loop", "None"};

// A script function as a director's listener, kept whole so that reading the member back gives
// the script its own function.
struct ScriptListener {
  Function function;
  void operator()(PlayableDirector& director) const {
    // Passes the address, so the script's argument refers to this very director and not to a copy.
    CallWith<void, PlayableDirector*>(function, &director);
  }
};

// target returns null for an empty listener and also for one holding another callable type, so a
// listener set by C++ code reads as an empty Function.
Function ListenerOf(const PlayableDirector::Listener& listener) {
  const auto* script = listener.target<ScriptListener>();
  return script != nullptr ? script->function : Function();
}

PlayableDirector::Listener Listen(Function function) {
  // An invalid function becomes an empty listener, not a wrapper around nothing, so assigning one
  // clears the slot.
  if (!function.IsValid()) return {};
  return ScriptListener{std::move(function)};
}

}  // namespace

void RegisterPlayableDirector(Registry& registry) {
  static const std::array<std::string, 2> states{"Paused", "Playing"};
  static const std::array<std::string, 3> modes{"Hold", "Loop", "None"};
  NameConstants(ClassBinding<PlayStateNames>(registry, "PlayState"), states);
  NameConstants(ClassBinding<DirectorWrapModeNames>(registry, "DirectorWrapMode"), modes);
  using engine::PlayableAsset;
  ClassBinding<PlayableAsset>(registry, "PlayableAsset")
      .Factory([](const std::string& name, double duration) {
        // The negated comparison also rejects NaN, for which duration >= 0 is false. Infinity
        // passes it and is stopped by isfinite; 0 is accepted.
        if (!(duration >= 0) || !std::isfinite(duration)) {
          throw std::invalid_argument("a timeline's duration is a finite number, not negative");
        }
        // Shared ownership lets the asset live on in a director's playableAsset after the script
        // has dropped its own handle.
        return std::make_shared<const PlayableAsset>(PlayableAsset{name, duration});
      })
      .ReadOnlyField("name", &PlayableAsset::name)
      .ReadOnlyField("duration", &PlayableAsset::duration);
  ClassBinding<PlayableDirector, engine::Behaviour>(registry, "PlayableDirector")
      .Note(
          "A stand-in for a timeline director: the timeline is a name and a duration, its tracks "
          "are not played. Time moves on with each frame while playing; at the end None stops "
          "(back to initialTime), Hold stays on the last moment, Loop starts over. played, paused "
          "and stopped each hold one function, called with the director.")
      .Property(
          "playableAsset", [](const PlayableDirector& director) { return director.playableAsset; },
          [](PlayableDirector& director, std::shared_ptr<const PlayableAsset> asset) {
            // Swaps the pointer alone; time and state are not touched here.
            director.playableAsset = std::move(asset);
          })
      .Property("duration", &PlayableDirector::duration)
      .Property("time", &PlayableDirector::time, &PlayableDirector::set_time)
      .Property("initialTime", &PlayableDirector::initialTime, &PlayableDirector::set_initialTime)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Property(
          "state",
          [](const PlayableDirector& director) { return EnumName(kPlayStates, director.state()); })
      .Property(
          "extrapolationMode",
          [](const PlayableDirector& director) {
            return EnumName(kWrapModes, director.extrapolationMode);
          },
          [](PlayableDirector& director, const std::string& name) {
            // The name is looked up before the assignment, so a lookup that throws leaves the old
            // mode in place.
            director.extrapolationMode =
                EnumFromName<engine::DirectorWrapMode>(kWrapModes, name, "wrap mode");
          })
      .Method("Play", &PlayableDirector::Play)
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Resume", &PlayableDirector::Resume)
      .Method("Stop", &PlayableDirector::Stop)
      .Method("Evaluate", &PlayableDirector::Evaluate)
      .Property(
          "played", [](const PlayableDirector& d) { return ListenerOf(d.played); },
          [](PlayableDirector& d, Function f) { d.played = Listen(std::move(f)); })
      .Property(
          "paused", [](const PlayableDirector& d) { return ListenerOf(d.paused); },
          [](PlayableDirector& d, Function f) { d.paused = Listen(std::move(f)); })
      .Property(
          "stopped", [](const PlayableDirector& d) { return ListenerOf(d.stopped); },
          [](PlayableDirector& d, Function f) { d.stopped = Listen(std::move(f)); });
}

}  // namespace lua
