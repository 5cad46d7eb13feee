#pragma once

#include <cstdint>
#include <random>

// A seeded generator of the scripts' own, apart from the engine's global one, with the draws
// scripts ask for. The same seed gives the same sequence in every build of this program.
class ScriptRandom {
 public:
  explicit ScriptRandom(std::int32_t seed);

  // A whole number in [0, 2147483647).
  std::int32_t Next();
  // A whole number in [0, maxValue); 0 when maxValue is 0. Throws std::invalid_argument when
  // maxValue is negative.
  std::int32_t Next(std::int32_t maxValue);
  // A whole number in [minValue, maxValue); minValue when both are equal. Throws
  // std::invalid_argument when minValue > maxValue.
  std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
  // A number in [0, 1).
  double NextDouble();

 private:
  std::mt19937 engine_;
};

// Hands scripts generators of their own.
class RandomManager {
 public:
  static ScriptRandom CreateRandom(std::int32_t seed);
};
