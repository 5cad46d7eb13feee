#include "levelgen/clearability_check.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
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
    std::map<std::int32_t, std::size_t> kindIndex;
    for (std::size_t i = 0; i < count_; ++i) {
      kind_[i] = kindIndex.try_emplace(kinds[i], kindIndex.size()).first->second;
      remaining_[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    tray_.assign(kindIndex.size(), 0);
    total_.assign(kindIndex.size(), 0);
    for (std::size_t i = 0; i < count_; ++i) ++total_[kind_[i]];
    for (std::size_t i = 0; i < count_; ++i) {
      for (std::size_t j = 0; j < count_; ++j) {
        if (layout[j].y > layout[i].y && TileUtils::Collide(layout[i].x, layout[j].x)) {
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

 private:
  bool Remaining(std::size_t i) const { return (remaining_[i / 64] >> (i % 64)) & 1U; }

  // Picks that finish a triple first, then ones that pair with the tray, then new kinds that
  // have a partner within reach; among equals, tiles that free more.
  std::vector<std::size_t> Moves() const {
    std::vector<std::size_t> moves;
    std::vector<int> reachable(tray_.size(), 0);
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
    if (phaseStates_ >= budget_) outOfBudget_ = true;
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
    lost_.insert(remaining_);
    return false;
  }

  // Picks, one at a time, tiles that lie on a tile of `kind` still on the board (and the
  // tiles of `kind` the tray lacks), until that kind's triple vanishes. Tiles that finish a
  // triple go first, then tiles that pair with the tray, the tiles of `kind` last. Returns the
  // number of picks made, or 0 (with nothing picked) when the tray would fill up.
  std::size_t PlayTriple(std::size_t kind) {
    std::vector<std::size_t> wanted;
    for (std::size_t i = 0; i < count_; ++i)
      if (Remaining(i) && kind_[i] == kind) wanted.push_back(i);
    const auto cost = [&](std::size_t i) { return Needed({i}).size(); };
    std::stable_sort(wanted.begin(), wanted.end(),
                     [&](std::size_t a, std::size_t b) { return cost(a) < cost(b); });
    wanted.resize(std::min<std::size_t>(wanted.size(), static_cast<std::size_t>(3 - tray_[kind])));
    std::vector<std::size_t> needed = Needed(wanted);

    const std::size_t start = path_.size();
    while (!needed.empty()) {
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
    lostByTriples_.insert(remaining_);
    return false;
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
  std::vector<std::size_t> kind_;
  std::vector<int> tray_;   // per kind, tiles of it in the tray
  std::vector<int> total_;  // per kind, tiles of it in the level
  int traySize_ = 0;
  std::vector<std::int32_t> path_;
  std::unordered_set<std::vector<std::uint64_t>, WordsHash> lost_;
  std::unordered_set<std::vector<std::uint64_t>, WordsHash> lostByTriples_;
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
