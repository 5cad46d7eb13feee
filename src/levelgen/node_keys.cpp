/*
 * Keeps a node set as a sorted vector of distinct keys. Add and Remove find the place by binary
 * search and leave the order intact, which Contains and Intersects depend on.
 */
#include "levelgen/node_keys.hpp"

#include <algorithm>

#include "levelgen/node.hpp"

bool NodeKeys::Contains(const Node* node) const noexcept {
  return std::binary_search(keys_.begin(), keys_.end(), node->key());
}

void NodeKeys::Add(const Node* node) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), node->key());
  if (at == keys_.end() || *at != node->key()) keys_.insert(at, node->key());
}

void NodeKeys::Remove(const Node* node) noexcept {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), node->key());
  if (at != keys_.end() && *at == node->key()) keys_.erase(at);
}

// Walks both lists in step, advancing the smaller key: {2, 5, 9} and {3, 5} pass 2, then 3, and
// meet at 5.
bool NodeKeys::Intersects(const NodeKeys& other) const noexcept {
  auto a = keys_.begin();
  auto b = other.keys_.begin();
  while (a != keys_.end() && b != other.keys_.end()) {
    if (*a == *b) return true;
    if (*a < *b) {
      ++a;
    } else {
      ++b;
    }
  }
  return false;
}
