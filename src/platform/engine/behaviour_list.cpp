/*
 * Keeps each listed behaviour's slot equal to its index in items_ through adding, removing and
 * compacting.
 */
#include "platform/engine/behaviour_list.hpp"

namespace engine {

void BehaviourList::Add(Behaviour& behaviour) {
  if (Contains(behaviour)) return;
  // Compacting moves entries, which would upset the indexes of a running ForEach; with 10 items, 6
  // holes trigger it and 5 do not.
  if (depth_ == 0 && holes_ > items_.size() / 2) Compact();
  behaviour.slots_[slot_] = static_cast<int>(items_.size());
  items_.push_back(&behaviour);
}

void BehaviourList::Remove(Behaviour& behaviour) {
  int& index = behaviour.slots_[slot_];
  if (index < 0) return;
  items_[static_cast<std::size_t>(index)] = nullptr;
  index = -1;
  ++holes_;
}

void BehaviourList::Compact() {
  std::size_t kept = 0;
  for (Behaviour* behaviour : items_) {
    if (behaviour == nullptr) continue;
    behaviour->slots_[slot_] = static_cast<int>(kept);
    items_[kept++] = behaviour;
  }
  items_.resize(kept);
  holes_ = 0;
}

}  // namespace engine
