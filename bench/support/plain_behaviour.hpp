#pragma once

#include <memory>

namespace bench_support {

// The baseline of a frame: objects updated through a virtual call and nothing else. The
// concrete class lives in another translation unit, reached only through the factory, so the
// compiler cannot see which Update runs and has to make each call an indirect one, as the
// engine's frame does.
class PlainBehaviour {
 public:
  virtual ~PlainBehaviour() = default;
  virtual void Update() = 0;
};

std::unique_ptr<PlainBehaviour> MakeEmptyPlainBehaviour();

}  // namespace bench_support
