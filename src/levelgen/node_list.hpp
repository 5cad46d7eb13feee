#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Node;

// How many times each key occurs, in an open-addressed table (linear probing, deletion by
// shifting back): the membership index of long node lists, hit on every cover added.
class NodeCounts {
 public:
  bool Contains(std::int32_t key) const noexcept;
  void Increment(std::int32_t key);
  void Decrement(std::int32_t key) noexcept;

 private:
  static constexpr std::int32_t kEmpty = -1;
  struct Slot {
    std::int32_t key = kEmpty;
    std::uint32_t count = 0;
  };

  std::size_t Home(std::int32_t key) const noexcept;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// An ordered list of nodes with quick membership tests. Nodes are told apart by their key, which
// is unique among the nodes of one layout; a list holds nodes of one layout only. Duplicates are
// allowed and counted, so Contains stays true until the last copy leaves. Short lists are
// searched; longer ones keep a count per key in a hash table, made when first asked, so that the
// memory of a list follows its length, never the size of the layout. Not to be shared between
// threads: a question may make the table.
class NodeList {
 public:
  using const_iterator = std::vector<Node*>::const_iterator;

  bool Contains(const Node* node) const;
  void Add(Node* node);
  // Removes the first occurrence; false when the node is not in the list.
  bool Remove(const Node* node);
  // Removes and returns the entry at `index`; std::out_of_range past the end.
  Node* RemoveAt(std::size_t index);
  void Insert(std::size_t index, Node* node);
  void Clear() noexcept;
  void Reserve(std::size_t count) { items_.reserve(count); }

  Node* operator[](std::size_t index) const noexcept { return items_[index]; }
  // Checked access: std::out_of_range past the end, like a list's index error.
  Node* at(std::size_t index) const { return items_.at(index); }
  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }
  Node* front() const noexcept { return items_.front(); }

 private:
  static constexpr std::size_t kSearched = 16;

  void Counted(const Node* node);
  void Uncounted(const Node* node);

  std::vector<Node*> items_;
  mutable std::unique_ptr<NodeCounts> counts_;  // past kSearched, once asked
};
