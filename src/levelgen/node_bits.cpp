/*
 * Stores a node set as 64-bit words, with the node's key choosing the word and the bit. Keys count
 * from 0, so key 70 is bit 6 of word 1. The words grow on Add and are never given back, so
 * emptiness is decided by their content and not by their number.
 */
#include "levelgen/node_bits.hpp"

#include <algorithm>

#include "levelgen/node.hpp"

namespace {
std::size_t WordOf(const Node* node) { return static_cast<std::size_t>(node->key()) / 64; }
std::uint64_t BitOf(const Node* node) {
  return std::uint64_t{1} << (static_cast<unsigned>(node->key()) % 64U);
}
}  // namespace

bool NodeBits::Contains(const Node* node) const noexcept {
  const auto word = WordOf(node);
  return word < words_.size() && (words_[word] & BitOf(node)) != 0;
}

void NodeBits::Add(const Node* node) {
  const auto word = WordOf(node);
  if (word >= words_.size()) words_.resize(word + 1, 0);
  words_[word] |= BitOf(node);
}

void NodeBits::Remove(const Node* node) noexcept {
  const auto word = WordOf(node);
  if (word < words_.size()) words_[word] &= ~BitOf(node);
}

void NodeBits::Clear() noexcept { std::fill(words_.begin(), words_.end(), 0); }

bool NodeBits::Intersects(const NodeBits& other) const noexcept {
  // Words past the end of the shorter set stand for absent members, so comparing the common part
  // is enough.
  const auto n = std::min(words_.size(), other.words_.size());
  for (std::size_t i = 0; i < n; ++i)
    if ((words_[i] & other.words_[i]) != 0) return true;
  return false;
}

bool NodeBits::empty() const noexcept {
  return std::all_of(words_.begin(), words_.end(), [](std::uint64_t w) { return w == 0; });
}
