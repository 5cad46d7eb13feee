#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/texture.hpp"

namespace effects {

// A request `ApplyEffect` cannot carry out: an unknown effect or property, a value of the wrong
// type or out of range, an image that is not one. The message says which.
class EffectRequestError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct EffectRequest {
  std::string effect;  // dual-kawase, gaussian, bokeh, bloom, wave, camera-offset
  // Property and value as text, applied in order over the settings' defaults.
  std::vector<std::pair<std::string, std::string>> settings;
  int frames = 0;  // frames the wave advances before the picture
};

// The effects by name, for help texts.
std::vector<std::string> EffectNames();
// The properties an effect takes, each "name (type)".
std::vector<std::string> EffectProperties(const std::string& effect);

// Applies one effect to an image as its feature would on a camera of the image's size (the
// interface camera for the blurs of the interface and the wave, a game camera otherwise) and
// returns what the effect produces: the camera's picture, or the blur's own result texture.
// Throws EffectRequestError.
std::shared_ptr<engine::Texture2D> ApplyEffect(const engine::Texture2D& image,
                                               const EffectRequest& request);

}  // namespace effects
