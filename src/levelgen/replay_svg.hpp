#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levelgen/play_move.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// An animated SVG (one <svg> element, SMIL animation, no scripts) of one play: the board drawn
// as the level picture draws it, each tile leaving it at the step it was taken (and coming back
// on a recall, flashing on a shuffle), and under it the tray after every step.
// `secondsPerStep` paces it. Throws std::invalid_argument when `kinds` does not fit `layout`.
std::string ReplaySvg(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds,
                      const std::vector<PlayMove>& moves, std::string_view label,
                      double secondsPerStep = 0.35);

}  // namespace levelgen
