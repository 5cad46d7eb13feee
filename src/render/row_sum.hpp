#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace effects {

// out[i] = Σ weight × row[i] over `count` floats, in the widest vectors the processor has.
void WeightedRowSum(const std::vector<std::pair<const float*, float>>& rows, float* out,
                    std::size_t count);

}  // namespace effects
