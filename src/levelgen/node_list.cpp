#include "levelgen/node_list.hpp"

#include <algorithm>
#include <stdexcept>

#include "levelgen/node.hpp"

bool NodeList::Contains(const Node* node) const noexcept {
  const auto key = static_cast<std::size_t>(node->key());
  return key < counts_.size() && counts_[key] != 0;
}

void NodeList::Count(const Node* node, int delta) {
  const auto key = static_cast<std::size_t>(node->key());
  if (key >= counts_.size()) counts_.resize(key + 1, 0);
  counts_[key] = static_cast<std::uint32_t>(static_cast<std::int64_t>(counts_[key]) + delta);
}

void NodeList::Add(Node* node) {
  items_.push_back(node);
  Count(node, 1);
}

void NodeList::Insert(std::size_t index, Node* node) {
  if (index > items_.size()) throw std::out_of_range("NodeList::Insert index out of range");
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), node);
  Count(node, 1);
}

bool NodeList::Remove(const Node* node) {
  if (!Contains(node)) return false;
  const auto found = std::find(items_.begin(), items_.end(), node);
  items_.erase(found);
  Count(node, -1);
  return true;
}

Node* NodeList::RemoveAt(std::size_t index) {
  Node* node = items_.at(index);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  Count(node, -1);
  return node;
}

void NodeList::Clear() noexcept {
  for (const Node* node : items_) counts_[static_cast<std::size_t>(node->key())] = 0;
  items_.clear();
}
