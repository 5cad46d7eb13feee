/*
 * Estimates how far a clear rate measured from a limited number of plays can be trusted.
 */
#include "levelgen/clear_estimate.hpp"

#include <algorithm>
#include <cmath>

namespace levelgen {

Interval WilsonInterval(std::size_t cleared, std::size_t plays) {
  if (plays == 0) return {};
  constexpr double z = 1.959963984540054;
  const auto n = static_cast<double>(plays);
  const double p = static_cast<double>(std::min(cleared, plays)) / n;
  const double scale = 1 + z * z / n;
  const double centre = (p + z * z / (2 * n)) / scale;
  const double half = z / scale * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
  // Rounding could push an end just past 0 or 1. Ten of ten plays give about 0.72 to 1.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace levelgen
