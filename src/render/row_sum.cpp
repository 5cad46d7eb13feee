#include "render/row_sum.hpp"

// Compiled once per SIMD target Highway supports here; the best one the processor has is
// chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/row_sum.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace effects::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void WeightedRowSumImpl(const std::vector<std::pair<const float*, float>>& rows, float* out,
                        std::size_t count) {
  const hn::ScalableTag<float> d;
  const std::size_t lanes = hn::Lanes(d);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    auto sum = hn::Zero(d);
    for (const auto& [row, weight] : rows) {
      sum = hn::MulAdd(hn::LoadU(d, row + i), hn::Set(d, weight), sum);
    }
    hn::StoreU(sum, d, out + i);
  }
  for (; i < count; ++i) {
    float sum = 0;
    for (const auto& [row, weight] : rows) sum += row[i] * weight;
    out[i] = sum;
  }
}

}  // namespace effects::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace effects {

HWY_EXPORT(WeightedRowSumImpl);

void WeightedRowSum(const std::vector<std::pair<const float*, float>>& rows, float* out,
                    std::size_t count) {
  HWY_DYNAMIC_DISPATCH(WeightedRowSumImpl)(rows, out, count);
}

}  // namespace effects
#endif
