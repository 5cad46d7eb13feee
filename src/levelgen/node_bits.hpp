#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Node;

// A set of nodes as a bit per key, for sets that are only tested, never walked in order.
class NodeBits {
 public:
  bool Contains(const Node* node) const noexcept;
  void Add(const Node* node);
  void Remove(const Node* node) noexcept;
  void Clear() noexcept;
  // True when the two sets share a member.
  bool Intersects(const NodeBits& other) const noexcept;
  bool empty() const noexcept;

 private:
  std::vector<std::uint64_t> words_;
};
