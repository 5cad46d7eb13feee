#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/vector3_int.hpp"

namespace levelgen {

inline constexpr std::size_t kHardLevels = 10;

// How the triples asked at one difficulty level were dealt over a batch.
struct AskedLevelDeal {
  int asked = 0;
  std::size_t triples = 0;
  std::array<double, kHardLevels> shares{};  // of those triples, dealt at each level
  double ShareAtAsked() const { return shares[static_cast<std::size_t>(asked)]; }
};

// Asked levels in a row that deal alike: `first`..`last` deal as `as` does (as < first).
struct AlikeLevels {
  int as = 0;
  int first = 0;
  int last = 0;
};

// Two asked levels deal alike when their shares differ by at most this much in total variation
// (half the sum of the differences): a tenth of the triples dealt elsewhere moves clear rates
// plainly.
inline constexpr double kAlikeDistance = 0.1;

// Runs of asked levels, in order, that deal as the first level of their run does.
std::vector<AlikeLevels> AlikeAskedLevels(const std::vector<AskedLevelDeal>& deals);

// The deepest tiles of a layout as the generator reaches them: reach depth is 1 + the tiles
// covering a tile, directly or through others; tiles counted per depth, look and deck apart.
struct LayoutReach {
  std::vector<std::size_t> look;  // look[d]: look tiles at reach depth d
  std::vector<std::size_t> deck;
  std::size_t LookAtLeast(int depth) const;
  std::size_t DeckAtLeast(int depth) const;
};
LayoutReach ReachOf(const engine::Vector3IntList& layout);

// What the patterns of row `row` of the deal tables need at the least: when every pattern takes
// a deck tile, deck tiles at reach depth `deck` or deeper (the shallowest such pattern); else
// look tiles at reach depth `look` or deeper.
struct RowNeed {
  bool empty = false;  // the row has no patterns at all
  int deck = 0;
  int look = 0;
  // Whether the layout has fewer than a tenth of its tiles where the row needs them: then the
  // row's patterns seldom find tiles to deal once the first triples are dealt.
  bool Scarce(const LayoutReach& reach) const;
  static constexpr std::size_t kScarce = 10;
  // As "deck tiles at reach depth ≥ 2 (the layout has 6)".
  std::string Describe(const LayoutReach& reach) const;
  friend bool operator==(const RowNeed&, const RowNeed&) = default;
};
RowNeed NeedOf(int row);

// An asked level can be reached on a layout when at least this share of its triples are dealt
// at it.
inline constexpr double kReachableShare = 0.5;

// One line per run of asked levels the layout cannot reach, as "asked 3–9 deal at most 14% of
// their triples at the level asked on this layout: row 3 needs deck tiles at reach depth ≥ 2
// (the layout has 6); rows 6–9 ...", naming the rows whose needs the layout barely has (Scarce),
// and one per run of alike levels, as "asked 7–9 deal as asked 6".
std::vector<std::string> DealWarnings(const std::vector<AskedLevelDeal>& deals,
                                      const LayoutReach& reach);

}  // namespace levelgen
