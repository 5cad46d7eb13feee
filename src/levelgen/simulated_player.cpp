#include "levelgen/simulated_player.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/engine/random.hpp"

namespace {

// Draws that decide between the strong and the random pick, out of this many.
constexpr int kSkillSteps = 1 << 20;

std::size_t At(std::int32_t value) { return static_cast<std::size_t>(value); }

}  // namespace

SimulatedPlayer::SimulatedPlayer(double skill, PlayAids aids) : skill_(skill), aids_(aids) {
  if (!(skill >= 0.0 && skill <= 1.0))
    throw std::invalid_argument("SimulatedPlayer: skill must lie in 0..1");
  if (aids.shuffle < 0 || aids.recall < 0 || aids.magnet < 0)
    throw std::invalid_argument("SimulatedPlayer: aid counts must not be negative");
}

std::uint32_t SimulatedPlayer::PlaySeed(std::int32_t levelSeed, std::size_t play) {
  // splitmix64's finaliser over the level seed and the play number.
  std::uint64_t z = (std::uint64_t{static_cast<std::uint32_t>(levelSeed)} << 32U) ^
                    (static_cast<std::uint64_t>(play) * 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>(z ^ (z >> 31U));
}

PlayOutcome SimulatedPlayer::Play(PlayTable table, std::uint32_t seed,
                                  std::vector<PlayMove>* moves) const {
  table.Record(moves);
  engine::Xorshift128 random(static_cast<int>(seed));
  PlayAids left = aids_;
  Scratch scratch;
  const int strongBelow = static_cast<int>(skill_ * kSkillSteps);
  std::int32_t banned = -1;  // the tile just recalled
  while (table.outcome() == PlayTable::Outcome::Playing) {
    const auto& free = table.FreeTiles();
    std::int32_t tile = -1;
    if (random.Range(0, kSkillSteps) < strongBelow) {
      tile = StrongPick(table, banned, random, scratch);
    } else {
      const auto r = At(random.Range(0, static_cast<int>(free.size())));
      tile = free[r];
      if (tile == banned && free.size() > 1) tile = free[(r + 1) % free.size()];
    }
    if (UseAidBefore(table, tile, left, random, banned)) continue;
    table.Pick(tile);
    banned = -1;
  }
  return PlayOutcome::Of(table);
}

std::int32_t SimulatedPlayer::StrongPick(const PlayTable& table, std::int32_t banned,
                                         engine::Xorshift128& random, Scratch& scratch) const {
  const auto& free = table.FreeTiles();
  scratch.visible.assign(At(table.KindCount()), 0);
  for (const std::int32_t tile : free) ++scratch.visible[At(table.KindOf(tile))];
  const int traySize = table.TraySize();
  std::int32_t best = free.front();
  int bestScore = std::numeric_limits<int>::min();
  int ties = 0;
  for (const std::int32_t tile : free) {
    if (tile == banned && free.size() > 1) continue;
    const std::int32_t kind = table.KindOf(tile);
    const int inTray = table.InTray(kind);
    const int freed = table.FreedBy(tile);
    const int need = 3 - inTray;  // picks that finish the kind's triple, this one included
    int score = 0;
    if (inTray == 2) {
      score = 10000 + freed;
    } else if (scratch.visible[At(kind)] >= need && traySize + need - 1 < PlayTable::kTraySize) {
      // The triple can be finished from tiles in sight without the tray filling on the way.
      score = 5000 - 1000 * need + 100 * inTray + freed;
    } else if (table.WouldLose(tile)) {
      score = -10000 + freed;
    } else {
      // Nothing to finish in sight: a tile that pairs with the tray adds no kind to it, and a
      // tile that opens others shows more of the board.
      score =
          (inTray == 1 ? 50 : 0) + 10 * freed - (traySize + 1 >= PlayTable::kTraySize - 1 ? 40 : 0);
    }
    // Among equally good picks one at random, each as likely as the others.
    if (score > bestScore) {
      bestScore = score;
      best = tile;
      ties = 1;
    } else if (score == bestScore && random.Range(0, ++ties) == 0) {
      best = tile;
    }
  }
  return best;
}

PlayOutcome PlayOutcome::Of(const PlayTable& table) {
  PlayOutcome outcome;
  outcome.cleared = table.outcome() == PlayTable::Outcome::Cleared;
  outcome.tilesLeft = table.TilesLeft();
  outcome.triplesCleared = table.TriplesCleared();
  return outcome;
}
