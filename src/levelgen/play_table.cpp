/*
 * Simulates a level: the constructor turns positions into a graph of which tile lies directly over
 * which, and the moves keep the counts and lists drawn from it up to date. Pick, Recall and Magnet
 * change the board through Take and PutBack, which adjust blockers_ and free_ and then refresh
 * seen_, since sight depends on what is free. Shuffle moves kinds, not tiles. Once outcome_ leaves
 * Playing, Pick throws and the other moves do nothing.
 */
#include "levelgen/play_table.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "levelgen/tile_geometry.hpp"
#include "levelgen/tile_utils.hpp"

namespace {

std::size_t At(std::int32_t tile) { return static_cast<std::size_t>(tile); }

}  // namespace

void PlayTable::TileSet::Add(std::int32_t tile) {
  at[At(tile)] = static_cast<std::int32_t>(tiles.size());
  tiles.push_back(tile);
}

// The last tile fills the gap, so removal takes constant time but changes the order: {4, 9, 2}
// without 4 is {2, 9}. Writing -1 last matters when the removed tile is itself the last one, whose
// position was just written again.
void PlayTable::TileSet::Remove(std::int32_t tile) {
  const auto where = At(at[At(tile)]);
  tiles[where] = tiles.back();
  at[At(tiles[where])] = static_cast<std::int32_t>(where);
  tiles.pop_back();
  at[At(tile)] = -1;
}

PlayTable::PlayTable(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds,
                     Sight sight)
    : kind_(layout.size()),
      below_(layout.size()),
      above_(layout.size()),
      corner_(layout.size()),
      sight_(sight),
      blockers_(layout.size(), 0),
      onBoard_(layout.size(), 1),
      freeAt_(layout.size(), -1),
      left_(layout.size()) {
  if (layout.size() != kinds.size())
    throw std::invalid_argument("PlayTable: one kind per position is needed");
  // Level kinds become dense numbers in order of first appearance, so that they can index
  // trayCount_: 7, 3, 7 turns into 0, 1, 0 with kindValue_ {7, 3}.
  std::map<std::int32_t, std::int32_t> dense;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const auto [found, added] =
        dense.try_emplace(kinds[i], static_cast<std::int32_t>(kindValue_.size()));
    if (added) kindValue_.push_back(kinds[i]);
    kind_[i] = found->second;
  }
  trayCount_.assign(kindValue_.size(), 0);
  // Overlapping tiles lie in the nine cells around a tile's own.
  std::unordered_map<std::int64_t, std::vector<std::int32_t>> byCell;
  // Distinct cells get distinct keys as long as their y values differ by less than 4096.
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
          // Only strictly lower tiles count as covered, which also skips the tile itself.
          // blockers_ counts direct covers at any height, equal to the tiles of above_ still on
          // the board.
          if (layout[At(j)].y >= layout[i].y) continue;
          below_[i].push_back(j);
          above_[At(j)].push_back(static_cast<std::int32_t>(i));
          ++blockers_[At(j)];
        }
      }
    }
  }
  std::int32_t lowest = 0;
  for (std::size_t i = 0; i < layout.size(); ++i)
    lowest = i == 0 ? layout[i].y : std::min(lowest, layout[i].y);
  for (std::size_t i = 0; i < layout.size(); ++i)
    corner_[i] = TileGeometry::Corner(cells[i], TileGeometry::Lift(layout[i].y, lowest));
  // Sized before the first SetFree, which asks seen_ about its tile. The free list has to be
  // complete before the Sees pass, because Sight::Layer looks at whether the covering tiles are
  // free.
  seen_.at.assign(layout.size(), -1);
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (blockers_[i] == 0) SetFree(static_cast<std::int32_t>(i));
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (blockers_[i] != 0 && Sees(static_cast<std::int32_t>(i)))
      seen_.Add(static_cast<std::int32_t>(i));
  if (layout.empty()) outcome_ = Outcome::Cleared;
}

std::int32_t PlayTable::KindOf(std::int32_t tile) const {
  if (tile < 0 || At(tile) >= freeAt_.size() || (freeAt_[At(tile)] < 0 && !seen_.Has(tile)))
    throw std::logic_error("PlayTable: the kind of a tile that is not free cannot be seen");
  return kind_[At(tile)];
}

std::int32_t PlayTable::FreeKind(std::int32_t tile) const {
  if (tile < 0 || At(tile) >= freeAt_.size() || freeAt_[At(tile)] < 0)
    throw std::logic_error("PlayTable: only a free tile can be taken");
  return kind_[At(tile)];
}

void PlayTable::TilesOver(std::int32_t tile, std::vector<std::int32_t>& out) const {
  KindOf(tile);
  // Tiles over the tiles over it have to go first too: a walk upwards, each tile once.
  const std::size_t first = out.size();
  for (const std::int32_t a : above_[At(tile)])
    if (onBoard_[At(a)] != 0) out.push_back(a);
  // out serves as its own queue: its size is read again each round, so tiles added here are walked
  // too. Starting at first leaves alone what the caller already had in out.
  for (std::size_t n = first; n < out.size(); ++n) {
    for (const std::int32_t a : above_[At(out[n])]) {
      if (onBoard_[At(a)] == 0) continue;
      if (std::find(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), a) == out.end())
        out.push_back(a);
    }
  }
}

bool PlayTable::Sees(std::int32_t tile) const {
  if (onBoard_[At(tile)] == 0 || freeAt_[At(tile)] >= 0) return false;
  switch (sight_) {
    case Sight::Free:
      return false;
    case Sight::All:
      return true;
    case Sight::Layer:
      return std::all_of(above_[At(tile)].begin(), above_[At(tile)].end(), [this](std::int32_t a) {
        return onBoard_[At(a)] == 0 || freeAt_[At(a)] >= 0;
      });
    case Sight::Edges:
      return ShowsAnEdge(tile);
  }
  return false;
}

bool PlayTable::ShowsAnEdge(std::int32_t tile) const {
  // One bit per pixel of the tile's coloured inside, one word per row; a tile above hides the
  // pixels under its whole square, outline included.
  constexpr int kInside = TileGeometry::kTilePixels - 2 * TileGeometry::kBorder;
  static_assert(kInside <= 32);
  constexpr std::uint32_t kFull = kInside == 32 ? ~0U : (1U << static_cast<unsigned>(kInside)) - 1U;
  std::array<std::uint32_t, kInside> hidden{};
  const auto own = corner_[At(tile)];
  for (const std::int32_t a : above_[At(tile)]) {
    if (onBoard_[At(a)] == 0) continue;
    // Offsets are measured from the corner of the inside, so a tile exactly above starts at
    // -kBorder and, once clipped, hides all of it.
    const int dx = corner_[At(a)].x - own.x - TileGeometry::kBorder;
    const int dy = corner_[At(a)].y - own.y - TileGeometry::kBorder;
    const int x0 = std::max(0, dx), x1 = std::min(kInside, dx + TileGeometry::kTilePixels);
    const int y0 = std::max(0, dy), y1 = std::min(kInside, dy + TileGeometry::kTilePixels);
    if (x0 >= x1 || y0 >= y1) continue;
    // With x0 = 2 and x1 = 5 this is 7 shifted by 2, binary 11100: columns 2 to 4. A shift by 32
    // would be undefined, hence the separate case.
    const std::uint32_t bits = (x1 - x0 == 32 ? ~0U : ((1U << static_cast<unsigned>(x1 - x0)) - 1U))
                               << static_cast<unsigned>(x0);
    for (int y = y0; y < y1; ++y) hidden[static_cast<std::size_t>(y)] |= bits;
  }
  return std::any_of(hidden.begin(), hidden.end(), [](std::uint32_t row) { return row != kFull; });
}

// Expects onBoard_ and the free list to be up to date already, since Sees reads both. Under
// Sight::Free seen_ stays empty and there is nothing to do.
void PlayTable::ReSee(std::int32_t changed) {
  if (sight_ == Sight::Free) return;
  const auto update = [this](std::int32_t tile) {
    const bool sees = Sees(tile);
    if (sees && !seen_.Has(tile)) seen_.Add(tile);
    if (!sees && seen_.Has(tile)) seen_.Remove(tile);
  };
  update(changed);
  for (const std::int32_t b : below_[At(changed)]) {
    update(b);
    // Seeing one layer under depends on whether the tiles over a tile are free, which the
    // change may have decided for the tiles right under it.
    if (sight_ == Sight::Layer)
      for (const std::int32_t c : below_[At(b)]) update(c);
  }
}

int PlayTable::InTray(std::int32_t kind) const { return trayCount_.at(At(kind)); }

std::vector<std::int32_t> PlayTable::TrayKinds() const {
  std::vector<std::int32_t> kinds;
  kinds.reserve(tray_.size());
  for (const std::int32_t tile : tray_) kinds.push_back(kind_[At(tile)]);
  return kinds;
}

int PlayTable::FreedBy(std::int32_t tile) const {
  FreeKind(tile);
  return static_cast<int>(std::count_if(below_[At(tile)].begin(), below_[At(tile)].end(),
                                        [this](std::int32_t b) { return blockers_[At(b)] == 1; }));
}

bool PlayTable::WouldLose(std::int32_t tile) const {
  // A third tile of a kind never loses, as the triple vanishes at once; any other pick loses when
  // six tiles are already in the tray.
  return trayCount_[At(FreeKind(tile))] != 2 && TraySize() + 1 >= kTraySize;
}

PlayTable::Outcome PlayTable::Pick(std::int32_t tile) {
  if (outcome_ != Outcome::Playing) throw std::logic_error("PlayTable: the play has ended");
  const std::int32_t kind = FreeKind(tile);
  Note({PlayMove::Type::Pick, {tile}, {}});
  // Asked before Take, since the tile is no longer free afterwards and WouldLose would throw.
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
    recallable_ = tile;
  }
  Settle();
  return outcome_;
}

std::int32_t PlayTable::Recall() {
  if (outcome_ != Outcome::Playing || recallable_ < 0) return -1;
  const std::int32_t tile = recallable_;
  recallable_ = -1;
  // The recallable tile is the last in tray_, because a later pick, magnet or shuffle replaces or
  // clears recallable_.
  tray_.pop_back();
  --trayCount_[At(kind_[At(tile)])];
  PutBack(tile);
  Note({PlayMove::Type::Recall, {tile}, {}});
  return tile;
}

bool PlayTable::Magnet(std::int32_t kind) {
  if (outcome_ != Outcome::Playing || kind < 0 || At(kind) >= trayCount_.size()) return false;
  // With one of the kind in the tray, two are lacking. A full triple never waits in the tray, so
  // this is at least 1.
  const auto lacking = static_cast<std::size_t>(3 - trayCount_[At(kind)]);
  std::vector<std::int32_t> found;
  for (std::size_t i = 0; i < kind_.size(); ++i)
    if (onBoard_[i] != 0 && kind_[i] == kind) found.push_back(static_cast<std::int32_t>(i));
  if (found.size() < lacking) return false;
  std::stable_sort(found.begin(), found.end(), [this](std::int32_t a, std::int32_t b) {
    return blockers_[At(a)] < blockers_[At(b)];
  });
  found.resize(lacking);
  // Back to ascending order, so that the tiles are recorded and taken by index rather than by how
  // covered they are.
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
  // Works down from the last place and only swaps, so the board keeps the same number of each
  // kind; kinds in the tray are not touched.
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

// The magnet can take covered tiles, so the tile may not be in free_, and tiles under it may have
// left the board already; those still lose a blocker but must not become free.
void PlayTable::Take(std::int32_t tile) {
  onBoard_[At(tile)] = 0;
  --left_;
  if (freeAt_[At(tile)] >= 0) SetCovered(tile);
  for (const std::int32_t b : below_[At(tile)])
    if (--blockers_[At(b)] == 0 && onBoard_[At(b)] != 0) SetFree(b);
  ReSee(tile);
}

// Relies on nothing lying over the tile: it was free when picked, and no other move has come
// since. A tile under it is covered again only when its count was 0 before the increment.
void PlayTable::PutBack(std::int32_t tile) {
  onBoard_[At(tile)] = 1;
  ++left_;
  SetFree(tile);
  for (const std::int32_t b : below_[At(tile)])
    if (blockers_[At(b)]++ == 0 && onBoard_[At(b)] != 0) SetCovered(b);
  ReSee(tile);
}

// After a pick three tray entries go; after a magnet at most two, as the tiles it took from the
// board never entered tray_.
void PlayTable::Vanish(std::int32_t kind) {
  std::erase_if(tray_, [&](std::int32_t t) { return kind_[At(t)] == kind; });
  trayCount_[At(kind)] = 0;
  ++cleared_;
}

void PlayTable::SetFree(std::int32_t tile) {
  if (seen_.Has(tile)) seen_.Remove(tile);
  freeAt_[At(tile)] = static_cast<std::int32_t>(free_.size());
  free_.push_back(tile);
}

// Needs a tile that is in free_. The last entry fills its place, as in TileSet::Remove, and -1 is
// again written last.
void PlayTable::SetCovered(std::int32_t tile) {
  const auto at = At(freeAt_[At(tile)]);
  free_[at] = free_.back();
  freeAt_[At(free_[at])] = static_cast<std::int32_t>(at);
  free_.pop_back();
  freeAt_[At(tile)] = -1;
}

void PlayTable::Note(PlayMove move) {
  if (moves_ != nullptr) moves_->push_back(std::move(move));
}
