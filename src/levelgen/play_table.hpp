#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "levelgen/play_move.hpp"
#include "platform/engine/random.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3_int.hpp"

// What of the covered tiles a player can make out, besides the free tiles.
enum class Sight {
  Free,   // nothing under a free tile
  Edges,  // covered tiles whose colour shows at some edge in the level picture
  Layer,  // covered tiles whose every covering tile is free: one layer under the free tiles
  All,    // every tile on the board
};

// A level in play with the tray rules: a tile can be taken when no remaining tile that
// overlaps it lies on a higher layer; it goes into a tray of seven places; three alike vanish;
// a tray that fills up loses. What it lets a player read is what a player sees: the free
// tiles, the covered tiles its sight makes out, their kinds, the tray, and the shape of the
// board (which tiles lie on which).
class PlayTable {
 public:
  static constexpr int kTraySize = 7;
  enum class Outcome { Playing, Cleared, Lost };

  // `kinds` holds one kind per tile of `layout`; throws std::invalid_argument otherwise.
  PlayTable(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds,
            Sight sight = Sight::Free);

  // Free tiles, in an order that depends only on the moves made so far.
  const std::vector<std::int32_t>& FreeTiles() const { return free_; }
  // Covered tiles on the board that the sight makes out, in an order that depends only on the
  // moves made so far.
  const std::vector<std::int32_t>& SeenTiles() const { return seen_.tiles; }
  // Tiles still lying over `tile`: picks it takes to uncover it.
  int Blockers(std::int32_t tile) const { return blockers_.at(static_cast<std::size_t>(tile)); }
  // Appends the tiles that have to be taken before a seen tile can be (those still over it,
  // those over them, and so on), each once, to `out`; throws std::logic_error for a tile the
  // player does not see.
  void TilesOver(std::int32_t tile, std::vector<std::int32_t>& out) const;
  Sight sight() const { return sight_; }
  // The kind of a free or seen tile as a number from 0 to KindCount() - 1; throws
  // std::logic_error for any other tile, since a player cannot see it.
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
  // Places tiles in or out of a list in O(1), keeping the order a function of the moves.
  struct TileSet {
    std::vector<std::int32_t> tiles;
    std::vector<std::int32_t> at;  // position in tiles, or -1
    bool Has(std::int32_t tile) const { return at[static_cast<std::size_t>(tile)] >= 0; }
    void Add(std::int32_t tile);
    void Remove(std::int32_t tile);
  };
  // Sees afresh the tiles whose sight a change over them may have changed.
  void ReSee(std::int32_t changed);
  bool Sees(std::int32_t tile) const;
  std::int32_t FreeKind(std::int32_t tile) const;
  bool ShowsAnEdge(std::int32_t tile) const;

  std::vector<std::int32_t> kind_;                // dense kind per tile
  std::vector<std::int32_t> kindValue_;           // the level's kind per dense kind
  std::vector<std::vector<std::int32_t>> below_;  // tiles each one lies over, directly
  std::vector<std::vector<std::int32_t>> above_;  // the inverse of below_
  std::vector<engine::Vector2Int> corner_;        // in the level picture
  Sight sight_ = Sight::Free;
  TileSet seen_;
  std::vector<int> blockers_;  // remaining tiles directly over each one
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
