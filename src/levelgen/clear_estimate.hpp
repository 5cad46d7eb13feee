#pragma once

#include <cstddef>

namespace levelgen {

struct Interval {
  double low = 0;
  double high = 1;
  double HalfWidth() const { return (high - low) / 2; }
};

// Wilson's 95% score interval for `cleared` of `plays`: unlike the normal approximation it stays
// inside 0..1 and keeps its width when every play cleared or none did. [0, 1] for no plays.
Interval WilsonInterval(std::size_t cleared, std::size_t plays);

}  // namespace levelgen
