#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/animation_curve.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// A layout or curve file that cannot be used; the message names the problem.
class LevelInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Layout files are JSON lists of [positionId, layer, look] triples, the scripts' own input;
// curve files are JSON lists of [time, value, inTangent, outTangent] keyframes. Both readers
// throw LevelInputError for unreadable files, text that is not JSON and wrong shapes.
engine::Vector3IntList ParseLayout(std::string_view text);
engine::Vector3IntList ReadLayout(const std::filesystem::path& file);
engine::AnimationCurve ParseCurve(std::string_view text);
engine::AnimationCurve ReadCurve(const std::filesystem::path& file);

// Throws LevelInputError unless the layout holds at least three positions and no two
// positions on one layer overlap.
void CheckLayout(const engine::Vector3IntList& layout);

}  // namespace levelgen
