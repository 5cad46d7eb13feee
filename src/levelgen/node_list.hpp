#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Node;

// An ordered list of nodes with constant-time membership tests. Nodes are told apart by their
// key, which is unique among the nodes of one layout; a list holds nodes of one layout only.
// Duplicates are allowed and counted, so Contains stays true until the last copy leaves.
class NodeList {
 public:
  using const_iterator = std::vector<Node*>::const_iterator;

  bool Contains(const Node* node) const noexcept;
  void Add(Node* node);
  // Removes the first occurrence; false when the node is not in the list.
  bool Remove(const Node* node);
  // Removes and returns the entry at `index`; std::out_of_range past the end.
  Node* RemoveAt(std::size_t index);
  void Insert(std::size_t index, Node* node);
  void Clear() noexcept;

  Node* operator[](std::size_t index) const noexcept { return items_[index]; }
  // Checked access: std::out_of_range past the end, like a list's index error.
  Node* at(std::size_t index) const { return items_.at(index); }
  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }
  Node* front() const noexcept { return items_.front(); }

 private:
  void Count(const Node* node, int delta);

  std::vector<Node*> items_;
  std::vector<std::uint32_t> counts_;
};
