#include "levelgen/clearability_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "levelgen/tile_utils.hpp"

namespace {

struct WordsHash {
  std::size_t operator()(const std::vector<std::uint64_t>& words) const noexcept {
    std::uint64_t h = 1469598103934665603ULL;
    for (const std::uint64_t w : words) h = (h ^ w) * 1099511628211ULL;
    return static_cast<std::size_t>(h);
  }
};

// Depth-first search over the remaining tiles. The tray is not part of the state: after any
// set of picks it holds, of each kind, the picked count mod 3. Positions known to lose are
// remembered so that other pick orders reaching them are cut short.
class Search {
 public:
  Search(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds,
         std::size_t budget)
      : count_(layout.size()),
        budget_(budget),
        remaining_((layout.size() + 63) / 64, 0),
        blockers_(layout.size(), 0),
        covers_(layout.size()),
        above_(layout.size()),
        kind_(layout.size()),
        mark_(layout.size(), 0) {
    for (std::size_t i = 0; i < count_; ++i) {
      kind_[i] = kindIndex_.try_emplace(kinds[i], kindIndex_.size()).first->second;
      remaining_[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    tray_.assign(kindIndex_.size(), 0);
    total_.assign(kindIndex_.size(), 0);
    for (std::size_t i = 0; i < count_; ++i) ++total_[kind_[i]];
    // Tiles that can overlap lie in the nine cells around a tile's own: found through a cell
    // index, in layout order, so the set-up follows the overlaps, not the square of the layout.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> byCell;
    std::vector<engine::Vector2Int> cells(count_);
    const auto cellKey = [](engine::Vector2Int cell) {
      return std::int64_t{cell.x} * 4096 + cell.y;
    };
    for (std::size_t i = 0; i < count_; ++i) {
      cells[i] = TileUtils::IdToV2(layout[i].x);
      byCell[cellKey(cells[i])].push_back(i);
    }
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < count_; ++i) {
      near.clear();
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const auto found = byCell.find(cellKey({cells[i].x + dx, cells[i].y + dy}));
          if (found != byCell.end())
            near.insert(near.end(), found->second.begin(), found->second.end());
        }
      }
      std::sort(near.begin(), near.end());
      for (const std::size_t j : near) {
        if (layout[j].y > layout[i].y) {
          covers_[j].push_back(i);
          above_[i].push_back(j);
          ++blockers_[i];
        }
      }
    }
  }

  ClearabilityCheck::Verdict Run() {
    ClearabilityCheck::Verdict verdict;
    const bool whole = std::all_of(total_.begin(), total_.end(), [](int n) { return n % 3 == 0; });
    if (!whole) {
      verdict.result = ClearabilityCheck::Result::NotClearable;
      return verdict;
    }
    // Whole triples first: fast on generated levels, but it does not try every order, so only
    // the tile-by-tile search below may conclude that a level cannot be cleared.
    bool found = ExploreTriples();
    if (!found) {
      outOfBudget_ = false;
      phaseStates_ = 0;
      found = Explore();
    }
    verdict.states = states_;
    if (found) {
      verdict.result = ClearabilityCheck::Result::Clearable;
      verdict.picks.assign(path_.begin(), path_.end());
    } else {
      verdict.result = outOfBudget_ ? ClearabilityCheck::Result::Unknown
                                    : ClearabilityCheck::Result::NotClearable;
    }
    return verdict;
  }

  ClearabilityCheck::Replayed Replay(const std::vector<PlayMove>& moves) {
    ClearabilityCheck::Replayed replayed;
    bool lastPickInTray = false;
    for (std::size_t n = 0; n < moves.size() && replayed.legal; ++n) {
      const std::string fault =
          replayed.lost ? "a move after the tray filled" : Apply(moves[n], lastPickInTray);
      if (fault.empty()) {
        if (moves[n].type == PlayMove::Type::Pick && traySize_ >= ClearabilityCheck::kTraySize)
          replayed.lost = true;
        continue;
      }
      replayed.legal = false;
      replayed.fault = fmt::format("move {}: {}", n, fault);
    }
    replayed.tilesLeft = count_ - path_.size() + static_cast<std::size_t>(traySize_);
    replayed.cleared = replayed.legal && !replayed.lost && path_.size() == count_ && traySize_ == 0;
    return replayed;
  }

 private:
  // One replayed move; the broken rule, or empty when it kept them. A pick that fills the tray
  // is made (the tray then holds kTraySize) so that the play's end can be checked.
  std::string Apply(const PlayMove& move, bool& lastPickInTray) {
    const auto tileOk = [&](std::int32_t tile) {
      return tile >= 0 && static_cast<std::size_t>(tile) < count_ &&
             Remaining(static_cast<std::size_t>(tile));
    };
    switch (move.type) {
      case PlayMove::Type::Pick: {
        if (move.tiles.size() != 1 || !tileOk(move.tiles[0]))
          return "a pick of no tile on the board";
        const auto tile = static_cast<std::size_t>(move.tiles[0]);
        if (blockers_[tile] != 0) return fmt::format("tile {} is covered", tile);
        const std::size_t k = kind_[tile];
        const int next = (tray_[k] + 1) % 3;
        traySize_ += next == 0 ? -2 : 1;
        tray_[k] = next;
        Take(tile);
        lastPickInTray = next != 0;
        return {};
      }
      case PlayMove::Type::Recall: {
        if (!lastPickInTray || move.tiles.size() != 1 || path_.empty() ||
            move.tiles[0] != path_.back())
          return "a recall of a tile that is not the last picked, in the tray";
        Unpick();
        lastPickInTray = false;
        return {};
      }
      case PlayMove::Type::Magnet: {
        if (move.tiles.empty() || !std::all_of(move.tiles.begin(), move.tiles.end(), tileOk))
          return "a magnet of tiles not on the board";
        const std::size_t k = kind_[static_cast<std::size_t>(move.tiles[0])];
        for (const std::int32_t tile : move.tiles)
          if (kind_[static_cast<std::size_t>(tile)] != k) return "a magnet of mixed kinds";
        if (static_cast<int>(move.tiles.size()) != 3 - tray_[k] ||
            std::set<std::int32_t>(move.tiles.begin(), move.tiles.end()).size() !=
                move.tiles.size())
          return "a magnet that does not finish its kind's triple";
        for (const std::int32_t tile : move.tiles) Take(static_cast<std::size_t>(tile));
        traySize_ -= tray_[k];
        tray_[k] = 0;
        lastPickInTray = false;
        return {};
      }
      case PlayMove::Type::Shuffle: {
        std::vector<std::int32_t> board;
        for (std::size_t i = 0; i < count_; ++i)
          if (Remaining(i)) board.push_back(static_cast<std::int32_t>(i));
        if (move.tiles != board || move.kinds.size() != board.size())
          return "a shuffle that is not of every tile on the board";
        std::vector<std::size_t> before, after;
        for (std::size_t n = 0; n < board.size(); ++n) {
          const auto found = kindIndex_.find(move.kinds[n]);
          if (found == kindIndex_.end()) return "a shuffle to a kind the level does not have";
          before.push_back(kind_[static_cast<std::size_t>(board[n])]);
          after.push_back(found->second);
        }
        std::vector<std::size_t> sortedAfter = after;
        std::sort(before.begin(), before.end());
        std::sort(sortedAfter.begin(), sortedAfter.end());
        if (before != sortedAfter) return "a shuffle that changes the board's kinds";
        for (std::size_t n = 0; n < board.size(); ++n)
          kind_[static_cast<std::size_t>(board[n])] = after[n];
        lastPickInTray = false;
        return {};
      }
    }
    return "an unknown move";
  }

  bool Remaining(std::size_t i) const { return (remaining_[i / 64] >> (i % 64)) & 1U; }

  // Picks that finish a triple first, then ones that pair with the tray, then new kinds that
  // have a partner within reach; among equals, tiles that free more.
  std::vector<std::size_t> Moves() const {
    std::vector<std::size_t> moves;
    std::vector<int> reachable(tray_.size(), 0);
    walked_ += count_;
    for (std::size_t i = 0; i < count_; ++i) {
      if (Remaining(i) && blockers_[i] == 0) {
        moves.push_back(i);
        ++reachable[kind_[i]];
      }
    }
    const auto rank = [&](std::size_t i) {
      const int inTray = tray_[kind_[i]];
      if (inTray == 2) return 0;
      if (inTray == 1) return 1;
      return reachable[kind_[i]] >= 2 ? 2 : 3;
    };
    std::stable_sort(moves.begin(), moves.end(), [&](std::size_t a, std::size_t b) {
      const int ra = rank(a);
      const int rb = rank(b);
      if (ra != rb) return ra < rb;
      return covers_[a].size() > covers_[b].size();
    });
    return moves;
  }

  bool OutOfBudget() {
    if (phaseStates_ >= budget_ || walked_ > ClearabilityCheck::kWalkedTiles) outOfBudget_ = true;
    return outOfBudget_;
  }

  void Count() {
    ++phaseStates_;
    ++states_;
  }

  bool Explore() {
    if (path_.size() == count_) return true;
    if (OutOfBudget()) return false;
    Count();
    if (lost_.contains(remaining_)) return false;
    for (const std::size_t pick : Moves()) {
      if (Pick(pick)) {
        if (Explore()) return true;
        Unpick();
      }
      if (outOfBudget_) return false;
    }
    Remember(lost_);
    return false;
  }

  // Picks, one at a time, tiles that lie on a tile of `kind` still on the board (and the
  // tiles of `kind` the tray lacks), until that kind's triple vanishes. Tiles that finish a
  // triple go first, then tiles that pair with the tray, the tiles of `kind` last. Returns the
  // number of picks made, or 0 (with nothing picked) when the tray would fill up.
  std::size_t PlayTriple(std::size_t kind) {
    std::vector<std::pair<std::size_t, std::size_t>> costed;  // (tiles to pick for it, tile)
    walked_ += count_;
    for (std::size_t i = 0; i < count_; ++i)
      if (Remaining(i) && kind_[i] == kind) costed.emplace_back(Needed({i}).size(), i);
    std::stable_sort(costed.begin(), costed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> wanted;
    for (const auto& [cost, i] : costed) wanted.push_back(i);
    wanted.resize(std::min<std::size_t>(wanted.size(), static_cast<std::size_t>(3 - tray_[kind])));
    std::vector<std::size_t> needed = Needed(wanted);

    const std::size_t start = path_.size();
    while (!needed.empty()) {
      walked_ += needed.size();
      std::size_t best = needed.size();
      int bestRank = 4;
      for (std::size_t n = 0; n < needed.size(); ++n) {
        const std::size_t i = needed[n];
        if (blockers_[i] != 0) continue;
        const int inTray = tray_[kind_[i]];
        const int rank = kind_[i] == kind ? 3 : inTray == 2 ? 0 : inTray == 1 ? 1 : 2;
        if (rank < bestRank) {
          bestRank = rank;
          best = n;
        }
      }
      const std::size_t pick = needed[best];
      needed.erase(needed.begin() + static_cast<std::ptrdiff_t>(best));
      if (!Pick(pick)) {
        Unwind(start);
        return 0;
      }
    }
    return path_.size() - start;
  }

  // `from` and every remaining tile lying over them, directly or through others.
  std::vector<std::size_t> Needed(const std::vector<std::size_t>& from) {
    ++stamp_;
    std::vector<std::size_t> needed;
    for (const std::size_t i : from) {
      mark_[i] = stamp_;
      needed.push_back(i);
    }
    for (std::size_t n = 0; n < needed.size(); ++n) {
      walked_ += above_[needed[n]].size();
      for (const std::size_t up : above_[needed[n]]) {
        if (Remaining(up) && mark_[up] != stamp_) {
          mark_[up] = stamp_;
          needed.push_back(up);
        }
      }
    }
    return needed;
  }

  // Picks a free tile into the tray; false (and nothing picked) when the tray would fill up.
  bool Pick(std::size_t i) {
    const std::size_t k = kind_[i];
    const int next = (tray_[k] + 1) % 3;
    const int size = traySize_ + (next == 0 ? -2 : 1);
    if (size >= ClearabilityCheck::kTraySize) return false;
    tray_[k] = next;
    traySize_ = size;
    Take(i);
    return true;
  }

  void Unpick() {
    const auto i = static_cast<std::size_t>(path_.back());
    Put(i);
    const std::size_t k = kind_[i];
    traySize_ += tray_[k] == 0 ? 2 : -1;
    tray_[k] = (tray_[k] + 2) % 3;
  }

  void Unwind(std::size_t length) {
    while (path_.size() > length) Unpick();
  }

  bool ExploreTriples() {
    if (path_.size() == count_) return true;
    if (OutOfBudget()) return false;
    Count();
    if (lostByTriples_.contains(remaining_)) return false;
    struct Option {
      std::size_t kind;
      int traySize;
      std::size_t picks;
    };
    std::vector<Option> options;
    std::vector<char> seen(tray_.size(), 0);
    for (std::size_t i = 0; i < count_; ++i) {
      if (!Remaining(i) || seen[kind_[i]] != 0) continue;
      seen[kind_[i]] = 1;
      const std::size_t start = path_.size();
      const std::size_t picks = PlayTriple(kind_[i]);
      if (picks == 0) continue;
      options.push_back({kind_[i], traySize_, picks});
      Unwind(start);
    }
    std::stable_sort(options.begin(), options.end(), [](const Option& a, const Option& b) {
      return a.traySize != b.traySize ? a.traySize < b.traySize : a.picks < b.picks;
    });
    for (const Option& option : options) {
      const std::size_t start = path_.size();
      PlayTriple(option.kind);
      if (ExploreTriples()) return true;
      Unwind(start);
      if (outOfBudget_) return false;
    }
    Remember(lostByTriples_);
    return false;
  }

  // Losing positions are only a shortcut: past a bound on their memory no more are kept, so
  // that a large layout cannot make the search hold a position per state it examined.
  void Remember(std::unordered_set<std::vector<std::uint64_t>, WordsHash>& lost) {
    const std::size_t bytes = remaining_.size() * sizeof(std::uint64_t) + 64;
    if (rememberedBytes_ + bytes > kRememberedBytes) return;
    rememberedBytes_ += bytes;
    lost.insert(remaining_);
  }

  void Take(std::size_t i) {
    remaining_[i / 64] &= ~(std::uint64_t{1} << (i % 64));
    for (const std::size_t below : covers_[i]) --blockers_[below];
    path_.push_back(static_cast<std::int32_t>(i));
  }

  void Put(std::size_t i) {
    remaining_[i / 64] |= std::uint64_t{1} << (i % 64);
    for (const std::size_t below : covers_[i]) ++blockers_[below];
    path_.pop_back();
  }

  std::size_t count_;
  std::size_t budget_;
  std::vector<std::uint64_t> remaining_;
  std::vector<int> blockers_;                     // remaining tiles above and overlapping
  std::vector<std::vector<std::size_t>> covers_;  // tiles each one lies over
  std::vector<std::vector<std::size_t>> above_;   // tiles lying over each one
  std::map<std::int32_t, std::size_t> kindIndex_;
  std::vector<std::size_t> kind_;
  std::vector<int> tray_;   // per kind, tiles of it in the tray
  std::vector<int> total_;  // per kind, tiles of it in the level
  int traySize_ = 0;
  std::vector<std::int32_t> path_;
  std::unordered_set<std::vector<std::uint64_t>, WordsHash> lost_;
  std::unordered_set<std::vector<std::uint64_t>, WordsHash> lostByTriples_;
  static constexpr std::size_t kRememberedBytes = std::size_t{256} << 20U;
  std::size_t rememberedBytes_ = 0;
  mutable std::size_t walked_ = 0;  // tiles visited, over both searches
  std::vector<std::uint32_t> mark_;
  std::uint32_t stamp_ = 0;
  std::size_t states_ = 0;
  std::size_t phaseStates_ = 0;
  bool outOfBudget_ = false;
};

}  // namespace

ClearabilityCheck::Verdict ClearabilityCheck::Check(const engine::Vector3IntList& layout,
                                                    const std::vector<std::int32_t>& kinds) const {
  if (layout.size() != kinds.size())
    throw std::invalid_argument("ClearabilityCheck: one kind per position is needed");
  return Search(layout, kinds, budget_).Run();
}

ClearabilityCheck::Replayed ClearabilityCheck::Replay(const engine::Vector3IntList& layout,
                                                      const std::vector<std::int32_t>& kinds,
                                                      const std::vector<PlayMove>& moves) {
  if (layout.size() != kinds.size())
    throw std::invalid_argument("ClearabilityCheck: one kind per position is needed");
  return Search(layout, kinds, 0).Replay(moves);
}

std::string_view ClearabilityCheck::ToString(Result result) {
  switch (result) {
    case Result::Clearable:
      return "clearable";
    case Result::NotClearable:
      return "not_clearable";
    case Result::Unknown:
      return "unknown";
  }
  return "unknown";
}
