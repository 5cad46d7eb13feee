#include "support/plain_behaviour.hpp"

#include <benchmark/benchmark.h>

namespace bench_support {
namespace {

// The same body as the engine side's behaviour.
class EmptyPlainBehaviour final : public PlainBehaviour {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};

}  // namespace

std::unique_ptr<PlainBehaviour> MakeEmptyPlainBehaviour() {
  return std::make_unique<EmptyPlainBehaviour>();
}

}  // namespace bench_support
