#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "levelgen/play_move.hpp"
#include "platform/engine/random.hpp"
#include "platform/engine/vector3_int.hpp"

// A level in play with the tray rules: a tile can be taken when no remaining tile that
// overlaps it lies on a higher layer; it goes into a tray of seven places; three alike vanish;
// a tray that fills up loses. What it lets a player read is what a player sees: the free
// tiles, their kinds, the tray, and the shape of the board (which tiles lie on which).
class PlayTable {
 public:
  static constexpr int kTraySize = 7;
  enum class Outcome { Playing, Cleared, Lost };

  // `kinds` holds one kind per tile of `layout`; throws std::invalid_argument otherwise.
  PlayTable(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds);

  // Free tiles, in an order that depends only on the moves made so far.
  const std::vector<std::int32_t>& FreeTiles() const { return free_; }
  // The kind of a free tile as a number from 0 to KindCount() - 1; throws std::logic_error for
  // a tile that is not free, since a player cannot see under a tile.
  std::int32_t KindOf(std::int32_t tile) const;
  std::int32_t KindCount() const { return static_cast<std::int32_t>(trayCount_.size()); }
  // How many of a kind wait in the tray, and how many tiles the tray holds.
  int InTray(std::int32_t kind) const;
  int TraySize() const { return static_cast<int>(tray_.size()); }
  // Kinds in the tray in the order they came in.
  std::vector<std::int32_t> TrayKinds() const;
  // Tiles that taking the free `tile` would leave free: read from the shape of the board.
  int FreedBy(std::int32_t tile) const;
  // Whether taking the free `tile` now would fill the tray.
  bool WouldLose(std::int32_t tile) const;

  Outcome outcome() const { return outcome_; }
  // Tiles not cleared: on the board or in the tray.
  std::size_t TilesLeft() const { return left_ + tray_.size(); }
  std::size_t TriplesCleared() const { return cleared_; }

  // Takes a free tile into the tray. Throws std::logic_error once the play has ended or for a
  // tile that is not free.
  Outcome Pick(std::int32_t tile);
  // Puts the tile picked last back onto its place, when it is still in the tray; returns it,
  // or -1 (and changes nothing) when the last move was not a pick that stayed in the tray.
  std::int32_t Recall();
  // Finishes the triple of `kind`: takes from the board, wherever they lie, as many tiles of
  // it as the tray lacks (fewest tiles above first, then layout order). False, with nothing
  // taken, when the board lacks them.
  bool Magnet(std::int32_t kind);
  // Deals the kinds of the tiles on the board among them again, as the game's shuffle does.
  void Shuffle(engine::Xorshift128& random);

  // Every move made, when recording was asked for.
  void Record(std::vector<PlayMove>* moves) { moves_ = moves; }

 private:
  void Settle();
  void Take(std::int32_t tile);
  void PutBack(std::int32_t tile);
  void Vanish(std::int32_t kind);
  void SetFree(std::int32_t tile);
  void SetCovered(std::int32_t tile);
  void Note(PlayMove move);

  std::vector<std::int32_t> kind_;                // dense kind per tile
  std::vector<std::int32_t> kindValue_;           // the level's kind per dense kind
  std::vector<std::vector<std::int32_t>> below_;  // tiles each one lies over, directly
  std::vector<int> blockers_;                     // remaining tiles directly over each one
  std::vector<char> onBoard_;
  std::vector<std::int32_t> free_;
  std::vector<std::int32_t> freeAt_;  // position in free_, or -1
  std::vector<std::int32_t> tray_;    // tiles in the tray, in pick order
  std::vector<int> trayCount_;        // per dense kind
  std::size_t left_ = 0;
  std::size_t cleared_ = 0;
  std::int32_t recallable_ = -1;
  Outcome outcome_ = Outcome::Playing;
  std::vector<PlayMove>* moves_ = nullptr;
};
