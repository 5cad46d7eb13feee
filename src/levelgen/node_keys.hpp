#pragma once

#include <cstdint>
#include <vector>

class Node;

// A small set of nodes that is only tested, never walked in order: their keys, kept sorted. Its
// size follows its members, not the largest key of the layout, so that a layout of many tiles
// does not give every tile a set as large as the layout.
class NodeKeys {
 public:
  bool Contains(const Node* node) const noexcept;
  void Add(const Node* node);
  void Remove(const Node* node) noexcept;
  void Clear() noexcept { keys_.clear(); }
  // True when the two sets share a member.
  bool Intersects(const NodeKeys& other) const noexcept;
  bool empty() const noexcept { return keys_.empty(); }

 private:
  std::vector<std::int32_t> keys_;
};
