// Refresh: deals the running layout again for a given list of kinds.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/random.hpp"

std::vector<std::int32_t> StrictGenerateNew::OnRefresh(std::vector<std::int32_t>& cards) {
  std::vector<std::int32_t> kinds;
  std::vector<std::size_t> counts;
  for (const std::int32_t card : cards) {
    const auto found = std::find(kinds.begin(), kinds.end(), card);
    if (found == kinds.end()) {
      kinds.push_back(card);
      counts.push_back(1);
    } else {
      ++counts[static_cast<std::size_t>(found - kinds.begin())];
    }
  }

  // Each new entry lands before an existing one, never at the end.
  std::vector<std::int32_t> order;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    for (std::size_t i = 0; i < counts[k] / 3; ++i) {
      const int r = engine::Random::Range(0, static_cast<int>(order.size()));
      order.insert(order.begin() + r, kinds[k]);
    }
  }

  Init();
  M_Card = 0;
  // Kinds whose count is not a multiple of three go to tiles free at the start, taken first
  // with id 0 so that the deal below never touches them.
  std::vector<std::int32_t> rest;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    for (std::size_t i = 0; i < counts[k] % 3; ++i) {
      rest.insert(rest.begin(), kinds[k]);
      const Candidates free = GetNodes(1, true);
      if (free.empty()) throw std::out_of_range("OnRefresh: no free tile left for a leftover kind");
      StackCard(free.front(), 0);
      FirstReset();
    }
  }

  M_Card = 1;
  fellBack_ = !DoRandom();
  if (fellBack_) {
    std::vector<std::int32_t> shuffled;
    shuffled.reserve(cards.size());
    while (!cards.empty()) {
      const auto r =
          static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(cards.size())));
      shuffled.push_back(cards[r]);
      cards[r] = cards.back();
      cards.pop_back();
    }
    return shuffled;
  }

  std::vector<std::int32_t> result;
  result.reserve(L_Nodes.size());
  std::size_t nextRest = 0;
  for (const auto& node : L_Nodes) {
    if (node->Card != 0) {
      const auto index = static_cast<std::size_t>(std::abs(node->Card) - 1);
      if (index >= order.size()) {
        throw std::out_of_range("OnRefresh: triple " + std::to_string(node->Card) +
                                " has no kind (" + std::to_string(order.size()) +
                                " triples given)");
      }
      result.push_back(order[index]);
    } else {
      if (nextRest >= rest.size())
        throw std::out_of_range("OnRefresh: more leftover tiles than leftover kinds");
      result.push_back(rest[nextRest++]);
    }
  }
  return result;
}
