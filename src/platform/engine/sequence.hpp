#pragma once

#include <memory>
#include <vector>

#include "platform/engine/tween.hpp"

namespace engine {

// Tweens and callbacks placed on one timeline, played as one tween (eased linearly unless told
// otherwise). A tween placed here leaves the service's own list: the sequence advances it. A
// tween that loops for ever cannot be placed (std::invalid_argument), nor one already placed or
// started.
class Sequence final : public Tween {
 public:
  Sequence() = default;

  // At the end of the timeline.
  Sequence& Append(Tween& tween);
  // At the start of the last appended (or inserted) item.
  Sequence& Join(Tween& tween);
  // At `time` seconds from the start; the timeline grows to hold it.
  Sequence& Insert(double time, Tween& tween);
  Sequence& AppendInterval(double seconds);
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(Callback callback);
  Sequence& InsertCallback(double time, Callback callback);

 private:
  struct Item {
    double at = 0;
    std::shared_ptr<Tween> tween;
    Callback callback;
  };
  void Place(double at, Tween& tween);
  void ApplyPosition(double position, int loopIndex) override;

  std::vector<Item> items_;
  double lastStart_ = 0;
  double lastPosition_ = -1;
  int lastLoop_ = 0;
};

}  // namespace engine
