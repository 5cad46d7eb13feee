#include "levelgen/random_manager.hpp"

#include <stdexcept>

// Ranges are cut from the raw 32-bit draws by hand rather than with the standard
// distributions, whose results differ between standard libraries.
ScriptRandom::ScriptRandom(std::int32_t seed) : engine_(static_cast<std::uint32_t>(seed)) {}

double ScriptRandom::NextDouble() { return static_cast<double>(engine_()) / 4294967296.0; }

std::int32_t ScriptRandom::Next() { return Next(0, 2147483647); }

std::int32_t ScriptRandom::Next(std::int32_t maxValue) {
  if (maxValue < 0) throw std::invalid_argument("Next: maxValue must not be negative");
  return Next(0, maxValue);
}

std::int32_t ScriptRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
  if (minValue > maxValue) throw std::invalid_argument("Next: minValue is greater than maxValue");
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxValue) - minValue);
  const std::uint64_t offset = (static_cast<std::uint64_t>(engine_()) * span) >> 32U;
  return static_cast<std::int32_t>(minValue + static_cast<std::int64_t>(offset));
}

ScriptRandom RandomManager::CreateRandom(std::int32_t seed) { return ScriptRandom(seed); }
