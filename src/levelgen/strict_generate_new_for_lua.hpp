#pragma once

#include <cstdint>

#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/animation_curve.hpp"
#include "platform/engine/vector3_int.hpp"

// The level generator as scripts construct and call it: a layout of (position id, layer, look)
// triples, a difficulty curve (or none), a seed (-1 for a time-based one) and a number of kinds
// (0 or less: keep triple ids).
class StrictGenerateNewForLua {
 public:
  StrictGenerateNewForLua(const engine::Vector3IntList& inV3, const engine::AnimationCurve* curve,
                          std::int32_t seed, std::int32_t M);

  engine::IntList OnRandom() { return strictGenerateNew.OnRandom(); }
  // `cards` is the script's copy of the running kinds; see StrictGenerateNew::OnRefresh.
  engine::IntList OnRefresh(engine::IntList cards) { return strictGenerateNew.OnRefresh(cards); }
  std::int32_t GetSeed() { return strictGenerateNew.Seed(); }

  StrictGenerateNew strictGenerateNew;
};
