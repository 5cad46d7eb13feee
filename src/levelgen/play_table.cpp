/*
 * Holds the state of one simulated play: the tiles on the board, the covers between them, the free
 * tiles and the tray. The constructor derives the covers from the layout; Pick, Recall, Magnet and
 * Shuffle then change the state while the outcome is Playing. Take and PutBack are the two places
 * where a tile leaves or rejoins the board, and they update blocker counts and the free list
 * together. Kinds are handled as dense indices, and kindValue_ leads back to the original values.
 */
#include "levelgen/play_table.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "levelgen/tile_utils.hpp"

namespace {

std::size_t At(std::int32_t tile) { return static_cast<std::size_t>(tile); }

}  // namespace

PlayTable::PlayTable(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds)
    : kind_(layout.size()),
      below_(layout.size()),
      blockers_(layout.size(), 0),
      onBoard_(layout.size(), 1),
      freeAt_(layout.size(), -1),
      left_(layout.size()) {
  if (layout.size() != kinds.size())
    throw std::invalid_argument("PlayTable: one kind per position is needed");
  std::map<std::int32_t, std::int32_t> dense;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Kinds are numbered by first appearance: 7, 3, 7 becomes 0, 1, 0 with kindValue_ {7, 3}, so
    // trayCount_ can be a plain vector.
    const auto [found, added] =
        dense.try_emplace(kinds[i], static_cast<std::int32_t>(kindValue_.size()));
    if (added) kindValue_.push_back(kinds[i]);
    kind_[i] = found->second;
  }
  trayCount_.assign(kindValue_.size(), 0);
  // Overlapping tiles lie in the nine cells around a tile's own.
  std::unordered_map<std::int64_t, std::vector<std::int32_t>> byCell;
  // Two cells get different keys as long as their y values lie less than 4096 apart.
  const auto key = [](engine::Vector2Int cell) { return std::int64_t{cell.x} * 4096 + cell.y; };
  std::vector<engine::Vector2Int> cells(layout.size());
  for (std::size_t i = 0; i < layout.size(); ++i) {
    cells[i] = TileUtils::IdToV2(layout[i].x);
    byCell[key(cells[i])].push_back(static_cast<std::int32_t>(i));
  }
  for (std::size_t i = 0; i < layout.size(); ++i) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const auto found = byCell.find(key({cells[i].x + dx, cells[i].y + dy}));
        if (found == byCell.end()) continue;
        for (const std::int32_t j : found->second) {
          // Only strictly lower layers are covered, at whatever depth. A tile at cell (5, 5)
          // covers a lower one at (6, 4) but not one at (7, 5).
          if (layout[At(j)].y >= layout[i].y) continue;
          below_[i].push_back(j);
          ++blockers_[At(j)];
        }
      }
    }
  }
  // Runs after all covers are counted, since a tile is free only when its final count is 0.
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (blockers_[i] == 0) SetFree(static_cast<std::int32_t>(i));
  if (layout.empty()) outcome_ = Outcome::Cleared;
}

std::int32_t PlayTable::KindOf(std::int32_t tile) const {
  // freeAt_ is -1 for tiles that are covered, in the tray or gone, so this one test refuses them
  // all.
  if (tile < 0 || At(tile) >= freeAt_.size() || freeAt_[At(tile)] < 0)
    throw std::logic_error("PlayTable: the kind of a tile that is not free cannot be seen");
  return kind_[At(tile)];
}

int PlayTable::InTray(std::int32_t kind) const { return trayCount_.at(At(kind)); }

std::vector<std::int32_t> PlayTable::TrayKinds() const {
  std::vector<std::int32_t> kinds;
  kinds.reserve(tray_.size());
  for (const std::int32_t tile : tray_) kinds.push_back(kind_[At(tile)]);
  return kinds;
}

int PlayTable::FreedBy(std::int32_t tile) const {
  // Called for its check alone: a tile that is not free throws.
  KindOf(tile);
  return static_cast<int>(std::count_if(below_[At(tile)].begin(), below_[At(tile)].end(),
                                        [this](std::int32_t b) { return blockers_[At(b)] == 1; }));
}

bool PlayTable::WouldLose(std::int32_t tile) const {
  // A third tile of its kind clears three from the tray, so such a pick cannot lose, however full
  // the tray is.
  return trayCount_[At(KindOf(tile))] != 2 && TraySize() + 1 >= kTraySize;
}

PlayTable::Outcome PlayTable::Pick(std::int32_t tile) {
  if (outcome_ != Outcome::Playing) throw std::logic_error("PlayTable: the play has ended");
  const std::int32_t kind = KindOf(tile);
  Note({PlayMove::Type::Pick, {tile}, {}});
  // Must be asked before Take, after which the tile is no longer free and KindOf would throw.
  const bool lose = WouldLose(tile);
  Take(tile);
  tray_.push_back(tile);
  ++trayCount_[At(kind)];
  recallable_ = -1;
  if (trayCount_[At(kind)] == 3) {
    Vanish(kind);
  } else if (lose) {
    outcome_ = Outcome::Lost;
  } else {
    // Only a tile that stays in the tray can be recalled. It is then the last tray entry, which is
    // why Recall can use pop_back.
    recallable_ = tile;
  }
  Settle();
  return outcome_;
}

std::int32_t PlayTable::Recall() {
  if (outcome_ != Outcome::Playing || recallable_ < 0) return -1;
  const std::int32_t tile = recallable_;
  recallable_ = -1;
  tray_.pop_back();
  --trayCount_[At(kind_[At(tile)])];
  PutBack(tile);
  Note({PlayMove::Type::Recall, {tile}, {}});
  return tile;
}

bool PlayTable::Magnet(std::int32_t kind) {
  if (outcome_ != Outcome::Playing || kind < 0 || At(kind) >= trayCount_.size()) return false;
  // A completed triple vanishes at once, so the tray holds 0 to 2 of a kind here; with 1 in the
  // tray, 2 are taken from the board.
  const auto lacking = static_cast<std::size_t>(3 - trayCount_[At(kind)]);
  std::vector<std::int32_t> found;
  for (std::size_t i = 0; i < kind_.size(); ++i)
    if (onBoard_[i] != 0 && kind_[i] == kind) found.push_back(static_cast<std::int32_t>(i));
  if (found.size() < lacking) return false;
  // The least covered tiles come first and ties keep index order, so the choice is deterministic.
  // Covered tiles may be chosen too.
  std::stable_sort(found.begin(), found.end(), [this](std::int32_t a, std::int32_t b) {
    return blockers_[At(a)] < blockers_[At(b)];
  });
  found.resize(lacking);
  std::sort(found.begin(), found.end());
  Note({PlayMove::Type::Magnet, found, {}});
  for (const std::int32_t tile : found) Take(tile);
  Vanish(kind);
  recallable_ = -1;
  Settle();
  return true;
}

void PlayTable::Shuffle(engine::Xorshift128& random) {
  if (outcome_ != Outcome::Playing) return;
  std::vector<std::int32_t> tiles;
  for (std::size_t i = 0; i < kind_.size(); ++i)
    if (onBoard_[i] != 0) tiles.push_back(static_cast<std::int32_t>(i));
  std::vector<std::int32_t> kinds;
  kinds.reserve(tiles.size());
  for (const std::int32_t tile : tiles) kinds.push_back(kind_[At(tile)]);
  // A Fisher-Yates shuffle from the back: each step settles the last open place, so 4 tiles take 3
  // draws. Only kinds move; covers and free tiles stay as they are.
  for (std::size_t n = kinds.size(); n > 1; --n) {
    const auto r = static_cast<std::size_t>(random.Range(0, static_cast<int>(n)));
    std::swap(kinds[n - 1], kinds[r]);
  }
  PlayMove move{PlayMove::Type::Shuffle, tiles, {}};
  for (std::size_t n = 0; n < tiles.size(); ++n) {
    kind_[At(tiles[n])] = kinds[n];
    move.kinds.push_back(kindValue_[At(kinds[n])]);
  }
  recallable_ = -1;
  Note(std::move(move));
}

void PlayTable::Settle() {
  // With the board empty nothing can be picked: tiles left in the tray (a level whose kinds do
  // not come in threes) lose.
  if (outcome_ == Outcome::Playing && left_ == 0)
    outcome_ = tray_.empty() ? Outcome::Cleared : Outcome::Lost;
}

void PlayTable::Take(std::int32_t tile) {
  onBoard_[At(tile)] = 0;
  --left_;
  // Magnet can take a tile that is still covered, which has no entry in the free list to remove.
  if (freeAt_[At(tile)] >= 0) SetCovered(tile);
  // The onBoard_ test keeps a lower tile that was taken earlier from becoming free again.
  for (const std::int32_t b : below_[At(tile)])
    if (--blockers_[At(b)] == 0 && onBoard_[At(b)] != 0) SetFree(b);
}

void PlayTable::PutBack(std::int32_t tile) {
  onBoard_[At(tile)] = 1;
  ++left_;
  SetFree(tile);
  // The reverse of Take: a lower tile leaves the free list only when its count rises from 0 to 1.
  for (const std::int32_t b : below_[At(tile)])
    if (blockers_[At(b)]++ == 0 && onBoard_[At(b)] != 0) SetCovered(b);
}

void PlayTable::Vanish(std::int32_t kind) {
  std::erase_if(tray_, [&](std::int32_t t) { return kind_[At(t)] == kind; });
  trayCount_[At(kind)] = 0;
  ++cleared_;
}

void PlayTable::SetFree(std::int32_t tile) {
  freeAt_[At(tile)] = static_cast<std::int32_t>(free_.size());
  free_.push_back(tile);
}

void PlayTable::SetCovered(std::int32_t tile) {
  const auto at = At(freeAt_[At(tile)]);
  // The last entry fills the gap, so removal takes constant time but does not keep order: taking 4
  // out of {4, 9, 2} leaves {2, 9}.
  free_[at] = free_.back();
  freeAt_[At(free_[at])] = static_cast<std::int32_t>(at);
  free_.pop_back();
  // Must come last: if the tile was itself the last entry, the line that updates the moved tile
  // has just written its old place.
  freeAt_[At(tile)] = -1;
}

void PlayTable::Note(PlayMove move) {
  if (moves_ != nullptr) moves_->push_back(std::move(move));
}
