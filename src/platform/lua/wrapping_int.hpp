#pragma once

#include <cmath>
#include <cstdint>

namespace lua {

// Integer vector arithmetic wraps around on overflow, as the scripts' engine computes it,
// instead of being undefined: a script may add any two integers it likes.
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(std::int64_t{a} + b);
}
inline std::int32_t WrapSubtract(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(std::int64_t{a} - b);
}
inline std::int32_t WrapMultiply(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(std::int64_t{a} * b);
}
inline std::int32_t WrapNegate(std::int32_t a) {
  return static_cast<std::int32_t>(-std::int64_t{a});
}
// Squares summed in double: exact for every pair of 32-bit integers, and never overflowing.
inline double SquaredLength(std::int64_t x, std::int64_t y, std::int64_t z = 0) {
  const auto dx = static_cast<double>(x);
  const auto dy = static_cast<double>(y);
  const auto dz = static_cast<double>(z);
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace lua
