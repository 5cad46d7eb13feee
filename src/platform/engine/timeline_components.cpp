/*
 * Ties the JSON fields of a PlayableDirector to code that fills them, by a converting function or
 * a plain member pointer. The converting functions check a value before they touch the director,
 * so a refused one throws and leaves that field as it was.
 */
#include "platform/engine/timeline_components.hpp"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/playable_director.hpp"

namespace engine {
namespace {

// The type is tested before get, so a wrong one gives a message naming the field instead of the
// library's type error.
double FiniteSeconds(const nlohmann::json& value, const char* what) {
  if (!value.is_number()) throw std::invalid_argument(std::string(what) + " is a number");
  const auto seconds = value.get<double>();
  if (!std::isfinite(seconds)) throw std::invalid_argument(std::string(what) + " is finite");
  return seconds;
}

}  // namespace

void RegisterTimelineComponents(ComponentRegistry& registry) {
  registry.Register<PlayableDirector>("PlayableDirector")
      .Field("playableAsset",
             [](PlayableDirector& director, const nlohmann::json& value) {
               if (!value.is_object()) {
                 throw std::invalid_argument("playableAsset is {\"name\", \"duration\"}");
               }
               // Built aside and handed over after the last check, so a bad duration keeps the
               // director's previous asset.
               auto asset = std::make_shared<PlayableAsset>();
               asset->name = value.value("name", std::string());
               // A missing duration counts as 0; one that is present but not a number, null
               // included, reaches FiniteSeconds and throws.
               asset->duration = FiniteSeconds(value.value("duration", nlohmann::json(0)),
                                               "a timeline's duration");
               if (asset->duration < 0) {
                 throw std::invalid_argument("a timeline's duration is not negative");
               }
               director.playableAsset = std::move(asset);
             })
      .Field("extrapolationMode",
             [](PlayableDirector& director, const nlohmann::json& value) {
               // Anything but a string becomes empty text, which matches no mode and ends in the
               // same throw. Matching is case-sensitive: "hold" is refused.
               const auto text = value.is_string() ? value.get<std::string>() : std::string();
               if (text == "Hold") {
                 director.extrapolationMode = DirectorWrapMode::Hold;
               } else if (text == "Loop") {
                 director.extrapolationMode = DirectorWrapMode::Loop;
               } else if (text == "None") {
                 director.extrapolationMode = DirectorWrapMode::None;
               } else {
                 throw std::invalid_argument("extrapolationMode is Hold, Loop or None");
               }
             })
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("initialTime", [](PlayableDirector& director, const nlohmann::json& value) {
        director.set_initialTime(FiniteSeconds(value, "initialTime"));
      });
}

}  // namespace engine
