#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "levelgen/play_move.hpp"
#include "levelgen/play_table.hpp"

// Aids a play may use, as counts per play.
struct PlayAids {
  int shuffle = 0;
  int recall = 0;
  int magnet = 0;
};

struct PlayOutcome {
  bool cleared = false;
  std::size_t tilesLeft = 0;       // on the board and in the tray when the play ended
  std::size_t triplesCleared = 0;  // triples that vanished, magnet ones included
};

// A simulated player for measuring how hard a dealt level plays. It knows nothing of how the
// level was dealt and reads only what a player sees (PlayTable). Skill 0 takes a free tile at
// random; skill 1 plays greedily with a short look-ahead over the visible tiles: it finishes a
// triple when it can, else goes for the kind it can finish with the fewest picks from the
// visible tiles within the tray's room, else takes a tile that pairs with the tray or opens the
// most tiles. A skill in between makes each pick the strong one with that probability.
//
// Aids are used only when the pick about to be made would fill the tray, first magnet, then
// recall, then shuffle, each while its count lasts:
// - magnet finishes the triple of the kind with the most tiles in the tray (the first such in
//   tray order), taking the missing tiles from the board wherever they lie;
// - recall puts the tile picked last back onto its place, and the next pick is another tile;
// - shuffle deals the kinds of the tiles on the board among them again.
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
