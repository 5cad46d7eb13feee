/*
 * Keeps an ordered list of node pointers and, for long lists, a count per key that answers
 * membership questions. The vector holds the order and the duplicates; the table is derived from
 * it and is built by the first Contains on a list past kSearched entries. From then on each
 * insertion and removal must adjust both, until Clear drops the table.
 */
#include "levelgen/node_list.hpp"

#include <algorithm>
#include <stdexcept>

#include "levelgen/node.hpp"

std::size_t NodeCounts::Home(std::int32_t key) const noexcept {
  // Fibonacci hashing spreads the small consecutive keys of one stack over the table.
  const auto mixed =
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) * 0x9E3779B97F4A7C15ULL;
  // The mask stands in for a modulo and works because the table size is a power of two: Grow
  // starts at 64 and doubles.
  return static_cast<std::size_t>(mixed >> 32U) & (slots_.size() - 1);
}

bool NodeCounts::Contains(std::int32_t key) const noexcept {
  // Before the first Increment there are no slots, and the probe below would index into nothing.
  if (slots_.empty()) return false;
  for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].key == key) return true;
    if (slots_[i].key == kEmpty) return false;
  }
}

void NodeCounts::Increment(std::int32_t key) {
  // Growing before the table passes half full leaves an empty slot for every probe to end on. With
  // 32 keys in 64 slots, 66 > 64 and the table doubles first.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  std::size_t i = Home(key);
  while (slots_[i].key != kEmpty && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
  if (slots_[i].key == kEmpty) {
    slots_[i].key = key;
    ++used_;
  }
  ++slots_[i].count;
}

void NodeCounts::Decrement(std::int32_t key) noexcept {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i].key != key) {
    if (slots_[i].key == kEmpty) return;
    i = (i + 1) & mask;
  }
  if (--slots_[i].count != 0) return;
  // Shift later members of the probe run back into the hole, so that no search stops early.
  for (std::size_t j = (i + 1) & mask; slots_[j].key != kEmpty; j = (j + 1) & mask) {
    const std::size_t home = Home(slots_[j].key);
    // An entry may fill the hole at i only if its home does not lie after the hole and up to j.
    // With the hole at 5 and j at 7, home 4 moves and home 6 stays; the second case is the same
    // test once the run has wrapped past the end.
    const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (!movable) continue;
    slots_[i] = slots_[j];
    i = j;
  }
  slots_[i] = Slot{};
  --used_;
}

void NodeCounts::Grow() {
  std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  used_ = 0;
  for (const Slot& slot : old) {
    if (slot.key == kEmpty) continue;
    std::size_t i = Home(slot.key);
    while (slots_[i].key != kEmpty) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
    ++used_;
  }
}

bool NodeList::Contains(const Node* node) const {
  if (!counts_) {
    if (items_.size() <= kSearched) {
      return std::find(items_.begin(), items_.end(), node) != items_.end();
    }
    // Built on the first question rather than kept up from the first entry: the cover graph
    // fills long lists whose membership is asked about only later, or never.
    counts_ = std::make_unique<NodeCounts>();
    for (const Node* item : items_) counts_->Increment(item->key());
  }
  return counts_->Contains(node->key());
}

void NodeList::Counted(const Node* node) {
  if (counts_) counts_->Increment(node->key());
}

void NodeList::Uncounted(const Node* node) {
  if (counts_) counts_->Decrement(node->key());
}

void NodeList::Add(Node* node) {
  items_.push_back(node);
  Counted(node);
}

void NodeList::Insert(std::size_t index, Node* node) {
  if (index > items_.size()) throw std::out_of_range("NodeList::Insert index out of range");
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), node);
  Counted(node);
}

bool NodeList::Remove(const Node* node) {
  // Asked first so that a miss in a long list costs a table lookup, not a scan.
  if (!Contains(node)) return false;
  const auto found = std::find(items_.begin(), items_.end(), node);
  items_.erase(found);
  Uncounted(node);
  return true;
}

Node* NodeList::RemoveAt(std::size_t index) {
  Node* node = items_.at(index);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  Uncounted(node);
  return node;
}

void NodeList::Clear() noexcept {
  items_.clear();
  counts_.reset();
}
