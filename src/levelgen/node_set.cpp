/*
 * Keeps members in a slot vector in insertion order, with position_ mapping each key to its slot.
 * Remove empties the slot in place, and Squeeze later closes the gaps without changing the order.
 * Both vectors must agree after each step.
 */
#include "levelgen/node_set.hpp"

#include "levelgen/node.hpp"

bool NodeSet::Contains(const Node* node) const noexcept {
  const auto key = static_cast<std::size_t>(node->key());
  return key < position_.size() && position_[key] >= 0;
}

bool NodeSet::Add(Node* node) {
  if (Contains(node)) return false;
  const auto key = static_cast<std::size_t>(node->key());
  if (key >= position_.size()) position_.resize(key + 1, -1);
  position_[key] = static_cast<int>(slots_.size());
  slots_.push_back(node);
  ++count_;
  ++version_;
  return true;
}

bool NodeSet::Remove(const Node* node) {
  if (!Contains(node)) return false;
  auto& slot = position_[static_cast<std::size_t>(node->key())];
  slots_[static_cast<std::size_t>(slot)] = nullptr;
  slot = -1;
  --count_;
  ++version_;
  // The extra 16 spares small sets constant squeezing: with 10 members left, 36 slots are
  // tolerated and 37 are squeezed.
  if (slots_.size() > 2 * count_ + 16) Squeeze();
  return true;
}

void NodeSet::Squeeze() {
  std::size_t kept = 0;
  for (Node* node : slots_) {
    if (node == nullptr) continue;
    position_[static_cast<std::size_t>(node->key())] = static_cast<int>(kept);
    // Writing never overtakes reading, so the vector can be compacted in place.
    slots_[kept++] = node;
  }
  slots_.resize(kept);
}

void NodeSet::Clear() noexcept {
  for (const Node* node : slots_)
    if (node != nullptr) position_[static_cast<std::size_t>(node->key())] = -1;
  slots_.clear();
  count_ = 0;
  ++version_;
}
