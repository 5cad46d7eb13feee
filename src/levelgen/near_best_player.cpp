/*
 * Plays a table to its end by scoring the free tiles afresh before each pick and drawing one at
 * random, with better scores weighing more. Scoring first works out, per kind, the cheapest way to
 * finish its triple from the tiles in sight, then credits that plan to the free tiles that carry
 * it forward. An aid may be used instead of the drawn pick, and then the changed table is scored
 * again. One seeded generator serves both draws and aids, so the order of calls decides how a seed
 * plays.
 */
#include "levelgen/near_best_player.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

std::size_t At(std::int32_t value) { return static_cast<std::size_t>(value); }

// The cheapest way in sight to finish one kind's triple: the tiles of the kind still needed
// (the cheapest in sight) and every tile over them that has to go first.
struct Plan {
  int picks = -1;  // -1: too few tiles of the kind in sight
  double value = 0;
  std::vector<std::int32_t> steps;  // free tiles that take the plan forward
};

// Divides by 2^32, so a 32-bit draw lands in [0, 1) and stays below 1.
double Uniform(engine::Xorshift128& random) {
  return static_cast<double>(random.Next()) / 4294967296.0;
}

}  // namespace

NearBestPlayer::NearBestPlayer(double skill, PlayAids aids) : skill_(skill), aids_(aids) {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(skill >= 0.0 && skill <= 1.0))
    throw std::invalid_argument("NearBestPlayer: skill must lie in 0..1");
  if (aids.shuffle < 0 || aids.recall < 0 || aids.magnet < 0)
    throw std::invalid_argument("NearBestPlayer: aid counts must not be negative");
  temperature_ = Temperature(skill);
}

double NearBestPlayer::Temperature(double skill) {
  // Returns before the division below, which has no finite answer at skill 0; Choose tests for the
  // infinity.
  if (skill <= 0) return std::numeric_limits<double>::infinity();
  const double odds = (1.0 - skill) / skill;
  return kScale * odds;
}

std::vector<NearBestPlayer::Candidate> NearBestPlayer::Score(const PlayTable& table,
                                                             std::int32_t banned) {
  struct Target {
    int cost = 0;
    std::int32_t tile = 0;
  };
  std::vector<std::vector<Target>> inSight(At(table.KindCount()));
  for (const std::int32_t tile : table.FreeTiles())
    inSight[At(table.KindOf(tile))].push_back({1, tile});
  for (const std::int32_t tile : table.SeenTiles())
    inSight[At(table.KindOf(tile))].push_back({1 + table.Blockers(tile), tile});

  const int traySize = table.TraySize();
  std::vector<Plan> plans(inSight.size());
  std::vector<std::int32_t> over;
  for (std::size_t kind = 0; kind < inSight.size(); ++kind) {
    auto& targets = inSight[kind];
    // Tiles already in the tray count towards the triple: with one there, two more are needed.
    const auto need = static_cast<std::size_t>(3 - table.InTray(static_cast<std::int32_t>(kind)));
    if (targets.size() < need) continue;
    // Free tiles cost 1 and so come first; equal costs keep the table's order, which keeps a
    // seed's play repeatable.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.cost < b.cost; });
    over.clear();
    for (std::size_t n = 0; n < need; ++n)
      if (targets[n].cost > 1) table.TilesOver(targets[n].tile, over);
    // A tile lying over two targets is picked only once, so duplicates must go before the picks
    // are counted.
    std::sort(over.begin(), over.end());
    over.erase(std::unique(over.begin(), over.end()), over.end());
    Plan& plan = plans[kind];
    plan.picks = static_cast<int>(need + over.size());
    // The tray must hold every pick on the way; the last one finishes the triple.
    if (traySize + plan.picks > PlayTable::kTraySize) {
      plan.picks = -1;
      continue;
    }
    // With one tile in the tray and two targets under one shared cover, picks is 2 + 1 = 3 and the
    // value 6 - 3 + 1 = 4.
    plan.value = 6 - plan.picks + 1.0 * table.InTray(static_cast<std::int32_t>(kind));
    for (const std::int32_t tile : over)
      if (table.Blockers(tile) == 0) plan.steps.push_back(tile);
  }
  // The best plan each free tile takes forward: its own kind's, or one whose targets it covers.
  std::vector<double> advances(table.FreeTiles().size(), -std::numeric_limits<double>::infinity());
  const auto& free = table.FreeTiles();
  for (std::size_t n = 0; n < free.size(); ++n) {
    const Plan& own = plans[At(table.KindOf(free[n]))];
    if (own.picks > 0) advances[n] = own.value;
  }
  for (const Plan& plan : plans) {
    if (plan.picks <= 0) continue;
    for (const std::int32_t step : plan.steps) {
      const auto at = std::find(free.begin(), free.end(), step);
      if (at == free.end()) continue;
      // A tile can serve several plans, its own kind's and those it uncovers; the best one counts,
      // not their sum.
      auto& best = advances[static_cast<std::size_t>(at - free.begin())];
      best = std::max(best, plan.value);
    }
  }

  std::vector<Candidate> candidates;
  candidates.reserve(free.size());
  for (std::size_t n = 0; n < free.size(); ++n) {
    const std::int32_t tile = free[n];
    // The ban gives way when it would leave no candidate, since Choose needs at least one.
    if (tile == banned && free.size() > 1) continue;
    const std::int32_t kind = table.KindOf(tile);
    const int inTray = table.InTray(kind);
    const double opens = 0.3 * table.FreedBy(tile);
    double score = 0;
    if (inTray == 2) {
      score = 10 + opens;
    } else if (table.WouldLose(tile)) {
      // Tested after the finishing pick, so a pick that completes a triple is never scored as a
      // loss.
      score = -10 + opens;
    } else if (std::isfinite(advances[n])) {
      // Still minus infinity here means that no plan uses the tile.
      score = advances[n] + opens;
    } else {
      score =
          -2 + (inTray == 1 ? 1 : 0) + opens - (traySize + 1 >= PlayTable::kTraySize - 2 ? 2 : 0);
    }
    candidates.push_back({tile, score});
  }
  return candidates;
}

std::int32_t NearBestPlayer::Choose(const std::vector<Candidate>& candidates,
                                    engine::Xorshift128& random) const {
  double best = -std::numeric_limits<double>::infinity();
  for (const auto& c : candidates) best = std::max(best, c.score);
  std::vector<double> weights(candidates.size());
  double total = 0;
  for (std::size_t n = 0; n < candidates.size(); ++n) {
    double weight = 0;
    if (std::isinf(temperature_)) {
      weight = 1;
    } else if (temperature_ == 0) {
      // Kept apart because dividing by a zero temperature would give NaN for the best score; tied
      // best tiles share the draw evenly.
      weight = candidates[n].score == best ? 1 : 0;
    } else {
      // Measuring from the best score keeps exponents at or below 0, so nothing overflows and the
      // best weighs 1. At temperature 3, a score one lower weighs e^(-1/3), about 0.72.
      weight = std::exp((candidates[n].score - best) / temperature_);
    }
    weights[n] = weight;
    total += weight;
  }
  double draw = Uniform(random) * total;
  for (std::size_t n = 0; n < candidates.size(); ++n) {
    // With weights 1 and 0.5 a draw of 1.2 falls to 0.2, then to -0.3, and takes the second tile.
    // The strict test below keeps a draw of 0 from taking a tile of zero weight.
    draw -= weights[n];
    if (draw < 0) return candidates[n].tile;
  }
  // Rounding left the draw at the very top: the last candidate with any weight.
  for (std::size_t n = candidates.size(); n-- > 0;)
    if (weights[n] > 0) return candidates[n].tile;
  return candidates.front().tile;
}

PlayOutcome NearBestPlayer::Play(PlayTable table, std::uint32_t seed,
                                 std::vector<PlayMove>* moves) const {
  table.Record(moves);
  engine::Xorshift128 random(static_cast<int>(seed));
  // Aids are spent from a copy, so one player can play many tables with its full allowance.
  PlayAids left = aids_;
  std::int32_t banned = -1;  // the tile just recalled
  while (table.outcome() == PlayTable::Outcome::Playing) {
    const std::int32_t tile = Choose(Score(table, banned), random);
    if (UseAidBefore(table, tile, left, random, banned)) continue;
    table.Pick(tile);
    // A recalled tile is barred only until the next pick.
    banned = -1;
  }
  return PlayOutcome::Of(table);
}
