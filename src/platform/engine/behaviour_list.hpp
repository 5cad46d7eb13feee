#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/behaviour.hpp"

namespace engine {

// One of the per-frame lists of behaviours (those to start, to update, ...). Each behaviour
// remembers its index in each list, so adding and removing are constant time. Removing leaves a
// hole that is closed when no pass is running; a pass sees only the behaviours that were in the
// list when it began and skips those removed meanwhile.
class BehaviourList {
 public:
  enum Slot { kStart, kUpdate, kLateUpdate, kGUI, kActive };

  explicit BehaviourList(Slot slot) : slot_(slot) {}

  void Add(Behaviour& behaviour);
  void Remove(Behaviour& behaviour);
  bool Contains(const Behaviour& behaviour) const noexcept { return behaviour.slots_[slot_] >= 0; }
  std::size_t size() const noexcept { return items_.size() - holes_; }

  template <class F>
  void ForEach(F&& visit) {
    ++depth_;
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Behaviours lie scattered among their objects; fetch a few ahead of the calls.
      if (i + kPrefetchAhead < count) __builtin_prefetch(items_[i + kPrefetchAhead]);
      if (Behaviour* behaviour = items_[i]; behaviour != nullptr) visit(*behaviour);
    }
    --depth_;
    if (depth_ == 0 && holes_ > 0) Compact();
  }

 private:
  void Compact();

  static constexpr std::size_t kPrefetchAhead = 8;
  Slot slot_;
  std::vector<Behaviour*> items_;
  std::size_t holes_ = 0;
  int depth_ = 0;
};

}  // namespace engine
