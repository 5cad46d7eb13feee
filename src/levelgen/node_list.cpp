#include "levelgen/node_list.hpp"

#include <algorithm>
#include <stdexcept>

#include "levelgen/node.hpp"

bool NodeList::Contains(const Node* node) const {
  if (!counts_) return std::find(items_.begin(), items_.end(), node) != items_.end();
  return counts_->contains(node->key());
}

void NodeList::Counted(const Node* node) {
  if (counts_) {
    ++(*counts_)[node->key()];
  } else if (items_.size() > kSearched) {
    counts_ = std::make_unique<std::unordered_map<std::int32_t, std::uint32_t>>();
    for (const Node* item : items_) ++(*counts_)[item->key()];
  }
}

void NodeList::Uncounted(const Node* node) {
  if (!counts_) return;
  const auto found = counts_->find(node->key());
  if (--found->second == 0) counts_->erase(found);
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
