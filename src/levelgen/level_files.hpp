#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/animation_curve.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// A layout or curve file that cannot be used; the message names the problem.
class LevelInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bounds on what is read, so that a file cannot make the tool allocate without limit; layouts
// are bounded by what the generator takes (StrictGenerateNew::kMaxPositions).
inline constexpr std::size_t kMaxFileBytes = 64U << 20U;
inline constexpr std::size_t kMaxCurveKeys = 10000;

// Layout files are JSON lists of [positionId, layer, look] triples, the scripts' own input;
// curve files are JSON lists of [time, value, inTangent, outTangent] keyframes. Both readers
// throw LevelInputError for unreadable files, text that is not JSON and wrong shapes.
engine::Vector3IntList ParseLayout(std::string_view text);
engine::Vector3IntList ReadLayout(const std::filesystem::path& file);
engine::AnimationCurve ParseCurve(std::string_view text);
engine::AnimationCurve ReadCurve(const std::filesystem::path& file);

// Throws LevelInputError unless the layout holds at least three positions, a whole number of
// triples, and no two positions on one layer overlap. Linear in the number of positions.
void CheckLayout(const engine::Vector3IntList& layout);

// Entries (earlier, later) of two overlapping positions of which one is a look tile and the other
// a deck tile, if there are any: the generator keeps the two groups' counts apart, and such
// covers mix them. Linear in the number of positions.
std::optional<std::pair<std::size_t, std::size_t>> FindMixedCover(
    const engine::Vector3IntList& layout);

}  // namespace levelgen
