/*
 * Works out which difficulty levels a batch could not really deal on a layout, and puts the
 * reasons into warning lines. The entries of a row of the HardConfig tables are reduced to the
 * smallest reach depths they ask for, while the layout is run through the generator's set-up to
 * count its tiles per reach depth. DealWarnings joins the two, taking the asked level as the row
 * number, and compares them only for levels whose measured share is too low. Levels that deal like
 * an earlier one are found from the shares alone.
 */
#include "levelgen/deal_reach.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "levelgen/hard_config.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace levelgen {
namespace {

// The look and deck depths one pattern entry needs. A 1 in a pattern can also be a tile from
// the hand, and every layout has look tiles at depth 1 when it has look tiles at all, so it
// asks nothing.
struct Need {
  int look = 0;
  int deck = 0;
  // Keeps the deepest depth seen, look and deck apart; deck depths come in as negative numbers.
  // Adding 3, 1 and -2 leaves look 3 and deck 2, and a 0 changes nothing.
  void Add(int depth) {
    if (depth > 1) look = std::max(look, depth);
    if (depth < 0) deck = std::max(deck, -depth);
  }
};

// One Need per entry of the row in all four tables, so an empty result means that none of them has
// a pattern there. The row is used as an index unchecked and must exist in each table.
std::vector<Need> RowNeeds(int row) {
  const auto at = static_cast<std::size_t>(row);
  std::vector<Need> needs;
  for (const auto d : HardConfig::Hard1()[at]) {
    Need need;
    need.Add(d);
    needs.push_back(need);
  }
  for (const auto& e : HardConfig::Hard2()[at]) {
    Need need;
    need.Add(e.x);
    need.Add(e.y);
    needs.push_back(need);
  }
  for (const auto& e : HardConfig::Hard3()[at]) {
    Need need;
    need.Add(e.x);
    need.Add(e.y);
    need.Add(e.z);
    needs.push_back(need);
  }
  for (const auto& e : HardConfig::HardDouble()[at]) {
    Need need;
    for (const float v : {e.x, e.y, e.z, e.w}) need.Add(static_cast<int>(v));
    needs.push_back(need);
  }
  return needs;
}

std::string Levels(std::string_view one, std::string_view many, int first, int last) {
  if (first == last) return fmt::format("{} {}", one, first);
  return fmt::format("{} {}\u2013{}", many, first, last);
}

}  // namespace

std::vector<AlikeLevels> AlikeAskedLevels(const std::vector<AskedLevelDeal>& deals) {
  std::vector<AlikeLevels> runs;
  const AskedLevelDeal* lead = nullptr;
  for (const auto& deal : deals) {
    if (deal.triples == 0) continue;
    double distance = 0;
    // Each level is compared with the lead of the run, not with the level just before it, so small
    // steps cannot add up to a long run whose ends differ. With 5 as lead and 6 and 7 both close
    // to it, the run is as 5, first 6, last 7.
    if (lead != nullptr) {
      for (std::size_t h = 0; h < kHardLevels; ++h)
        distance += std::abs(deal.shares[h] - lead->shares[h]);
      // Shares of 0.6 and 0.4 against 0.55 and 0.45 differ by 0.1 in sum, which makes a distance
      // of 0.05.
      distance /= 2;
    }
    if (lead != nullptr && distance <= kAlikeDistance) {
      if (!runs.empty() && runs.back().as == lead->asked)
        runs.back().last = deal.asked;
      else
        runs.push_back({lead->asked, deal.asked, deal.asked});
    } else {
      lead = &deal;
    }
  }
  return runs;
}

std::size_t LayoutReach::LookAtLeast(int depth) const {
  // A negative depth is raised to 0 before the cast, which would otherwise turn it into a huge
  // index and count nothing. A depth past the end gives 0.
  std::size_t count = 0;
  for (std::size_t d = static_cast<std::size_t>(std::max(depth, 0)); d < look.size(); ++d)
    count += look[d];
  return count;
}

std::size_t LayoutReach::DeckAtLeast(int depth) const {
  std::size_t count = 0;
  for (std::size_t d = static_cast<std::size_t>(std::max(depth, 0)); d < deck.size(); ++d)
    count += deck[d];
  return count;
}

LayoutReach ReachOf(const engine::Vector3IntList& layout) {
  LayoutReach reach;
  if (layout.empty()) return reach;
  StrictGenerateNew generator(layout, nullptr);
  generator.Init();
  for (const auto& node : generator.L_Nodes) {
    // Must be a reference, since the counts are grown and raised in place. Depths start at 1, so
    // slot 0 stays zero and asking for depth 0 or more gives the total.
    auto& counts = node->IsLook ? reach.look : reach.deck;
    const std::size_t depth = 1 + node->Presets.size();
    if (counts.size() <= depth) counts.resize(depth + 1);
    ++counts[depth];
  }
  return reach;
}

RowNeed NeedOf(int row) {
  RowNeed result;
  const auto needs = RowNeeds(row);
  if (needs.empty()) {
    result.empty = true;
    return result;
  }
  bool someWithoutDeck = false;
  for (const Need& need : needs) {
    if (need.deck == 0) {
      someWithoutDeck = true;
      result.look = result.look == 0 ? need.look : std::min(result.look, need.look);
    } else {
      // Here need.deck is at least 1, so a 0 in the result can only mean that no deck pattern came
      // before. Depths 3 and 2 give 2.
      result.deck = result.deck == 0 ? need.deck : std::min(result.deck, need.deck);
    }
  }
  // One pattern that takes no deck tile is enough to deal from the row, and a deck of 0 is what
  // turns Scarce and Describe to the look depth.
  if (someWithoutDeck) result.deck = 0;
  return result;
}

bool RowNeed::Scarce(const LayoutReach& reach) const {
  if (empty) return true;
  const std::size_t tiles = reach.LookAtLeast(0) + reach.DeckAtLeast(0);
  const std::size_t fit = deck > 0 ? reach.DeckAtLeast(deck) : reach.LookAtLeast(look);
  // Multiplying avoids the rounding of an integer division: 6 fitting tiles are scarce among 61
  // (60 < 61) but not among 60.
  return fit * kScarce < tiles;
}

std::string RowNeed::Describe(const LayoutReach& reach) const {
  if (empty) return "no patterns";
  if (deck > 0) {
    return fmt::format("deck tiles at reach depth \u2265 {} (the layout has {})", deck,
                       reach.DeckAtLeast(deck));
  }
  return fmt::format("look tiles at reach depth \u2265 {} (the layout has {})", look,
                     reach.LookAtLeast(look));
}

std::vector<std::string> DealWarnings(const std::vector<AskedLevelDeal>& deals,
                                      const LayoutReach& reach) {
  std::vector<std::string> lines;
  // Runs of unreachable asked levels, with what their rows need.
  for (std::size_t n = 0; n < deals.size();) {
    if (deals[n].triples == 0 || deals[n].ShareAtAsked() >= kReachableShare) {
      ++n;
      continue;
    }
    std::size_t end = n;
    double most = deals[n].ShareAtAsked();
    // A run grows only over consecutive asked numbers that were dealt and fell short, so the range
    // printed has no gaps. The largest share is kept so that "at most" holds for each level in it.
    while (end + 1 < deals.size() && deals[end + 1].asked == deals[end].asked + 1 &&
           deals[end + 1].triples > 0 && deals[end + 1].ShareAtAsked() < kReachableShare) {
      ++end;
      most = std::max(most, deals[end].ShareAtAsked());
    }
    const int first = deals[n].asked, last = deals[end].asked;
    std::string line =
        fmt::format("{} deal{} at most {:.0f}% of {} triples at the level asked on this layout",
                    Levels("asked", "asked", first, last), first == last ? "s" : "", 100 * most,
                    first == last ? "its" : "their");
    std::string reasons;
    for (int row = first; row <= last;) {
      const RowNeed need = NeedOf(row);
      int to = row;
      while (to + 1 <= last && NeedOf(to + 1) == need) ++to;
      // Rows with equal needs are named together, and those the layout can serve are left out.
      // When none is scarce, the line ends without a reason.
      if (need.Scarce(reach)) {
        reasons +=
            fmt::format("{}{} need{} {}", reasons.empty() ? ": " : "; ",
                        Levels("row", "rows", row, to), row == to ? "s" : "", need.Describe(reach));
      }
      row = to + 1;
    }
    lines.push_back(line + reasons);
    n = end + 1;
  }
  for (const auto& run : AlikeAskedLevels(deals)) {
    lines.push_back(fmt::format("{} deal{} as asked {} on this layout",
                                Levels("asked", "asked", run.first, run.last),
                                run.first == run.last ? "s" : "", run.as));
  }
  return lines;
}

}  // namespace levelgen
