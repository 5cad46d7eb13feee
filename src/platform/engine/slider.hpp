#pragma once

#include <algorithm>

#include "platform/engine/object.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/ui_behaviour.hpp"

namespace engine {

// An interface progress bar between 0 and 1. Headless, so showing is holding the value.
class Slider : public UIBehaviour {
 public:
  // The bar's filled part, which shows the value.
  WeakRef<RectTransform> fillRect;

  float value() const noexcept { return value_; }
  // Values outside 0 to 1 are clamped, as a bar cannot show them.
  void set_value(float value) noexcept { value_ = std::clamp(value, 0.0F, 1.0F); }

 private:
  float value_ = 0;
};

}  // namespace engine
