#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "levelgen/play_aids.hpp"
#include "levelgen/play_move.hpp"
#include "levelgen/play_table.hpp"

struct PlayOutcome {
  bool cleared = false;
  std::size_t tilesLeft = 0;       // on the board and in the tray when the play ended
  std::size_t triplesCleared = 0;  // triples that vanished, magnet ones included

  // How a play on `table` ended.
  static PlayOutcome Of(const PlayTable& table);
};

// The greedy simulated player (`--player greedy`), for measuring how hard a dealt level plays.
// It knows nothing of how the level was dealt and reads only the free tiles and the tray of a
// PlayTable. Skill 0 takes a free tile at random; skill 1 plays greedily with a short look-ahead
// over the free tiles: it finishes a triple when it can, else goes for the kind it can finish
// with the fewest picks from the free tiles within the tray's room, else takes a tile that pairs
// with the tray or opens the most tiles. A skill in between makes each pick the strong one with
// that probability. Aids are spent as UseAidBefore says.
class SimulatedPlayer {
 public:
  // Throws std::invalid_argument for a skill outside 0..1 or a negative aid count.
  explicit SimulatedPlayer(double skill, PlayAids aids = {});

  // Plays `table` from where it stands to the end. The same table and seed play the same way.
  // `moves`, when given, receives every move made.
  PlayOutcome Play(PlayTable table, std::uint32_t seed,
                   std::vector<PlayMove>* moves = nullptr) const;

  // The seed of play number `play` of the level made with `levelSeed`: spread so that
  // neighbouring levels and plays do not start alike.
  static std::uint32_t PlaySeed(std::int32_t levelSeed, std::size_t play);

  double skill() const { return skill_; }
  const PlayAids& aids() const { return aids_; }

 private:
  struct Scratch {
    std::vector<int> visible;  // free tiles per kind
  };
  std::int32_t StrongPick(const PlayTable& table, std::int32_t banned, engine::Xorshift128& random,
                          Scratch& scratch) const;

  double skill_;
  PlayAids aids_;
};
