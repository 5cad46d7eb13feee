#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Node;

// A set of nodes that iterates in insertion order; a node removed and added again goes to the
// end. Results of the generator depend on this order, so it must not be left to hashing.
// Removal leaves a hole that iteration skips; holes are squeezed out once they outnumber the
// members. Nodes are told apart by their key, as in NodeList.
class NodeSet {
 public:
  bool Contains(const Node* node) const noexcept;
  // False when the node was already a member.
  bool Add(Node* node);
  bool Remove(const Node* node);
  void Clear() noexcept;
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  // Grows with every change of membership, so that views built from the set can tell they
  // are stale.
  std::uint64_t version() const noexcept { return version_; }

  // Calls fn(Node*) for each member in insertion order. fn must not change the set.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (Node* node : slots_)
      if (node != nullptr) fn(node);
  }

 private:
  void Squeeze();

  std::vector<Node*> slots_;
  std::vector<int> position_;  // slot of each member by key, -1 when absent
  std::size_t count_ = 0;
  std::uint64_t version_ = 0;
};
