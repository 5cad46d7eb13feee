// Membership of long node lists goes through a hash table; it must agree with the list itself
// through additions, duplicates and removals in any order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "levelgen/node.hpp"
#include "levelgen/node_keys.hpp"
#include "levelgen/node_list.hpp"

namespace {

TEST(NodeList, LongListsKnowTheirMembersThroughRemovals) {
  std::vector<std::unique_ptr<Node>> nodes;
  for (int key = 0; key < 600; ++key) nodes.push_back(std::make_unique<Node>(key * 7));
  NodeList list;
  std::map<const Node*, int> copies;
  // Every node once, every third twice: the table grows past its first size and holds counts.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    list.Add(nodes[i].get());
    ++copies[nodes[i].get()];
    if (i % 3 == 0) {
      list.Insert(i / 2, nodes[i].get());
      ++copies[nodes[i].get()];
    }
  }
  // Remove in a scattered order, so that holes open in the middle of probe runs.
  for (std::size_t step = 0; step < nodes.size(); ++step) {
    Node* node = nodes[(step * 389) % nodes.size()].get();
    EXPECT_EQ(list.Remove(node), copies[node] > 0) << node->key();
    if (copies[node] > 0) --copies[node];
    if (step % 5 == 0) {
      const Node* front = list.RemoveAt(0);
      --copies[front];
    }
    for (const auto& each : nodes)
      ASSERT_EQ(list.Contains(each.get()), copies[each.get()] > 0) << step;
  }
  std::size_t left = 0;
  for (const auto& [node, count] : copies) left += static_cast<std::size_t>(count);
  EXPECT_EQ(list.size(), left);
  list.Clear();
  EXPECT_FALSE(list.Contains(nodes.front().get()));
}

TEST(NodeKeys, SetsOfFarApartKeysStayTheirOwnSize) {
  Node low(3), mid(70000), high(2000000000);
  NodeKeys a, b;
  a.Add(&high);
  a.Add(&low);
  a.Add(&low);
  b.Add(&mid);
  EXPECT_TRUE(a.Contains(&high));
  EXPECT_FALSE(a.Contains(&mid));
  EXPECT_FALSE(a.Intersects(b));
  b.Add(&high);
  EXPECT_TRUE(a.Intersects(b));
  a.Remove(&high);
  EXPECT_FALSE(a.Intersects(b));
  a.Remove(&low);
  EXPECT_TRUE(a.empty());
}

}  // namespace
