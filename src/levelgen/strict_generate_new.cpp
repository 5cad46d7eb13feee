#include "levelgen/strict_generate_new.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "levelgen/hard_config.hpp"
#include "levelgen/tile_utils.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/random.hpp"

namespace {

// Taken while the program's statics are set up, which is as close to "the application
// started" as a library gets.
const auto kApplicationStart = std::chrono::steady_clock::now();

// Steady clock, so setting the system time does not move the result; parts of a second are cut
// off.
std::int32_t WholeSecondsSinceStart() {
  const auto elapsed = std::chrono::steady_clock::now() - kApplicationStart;
  return static_cast<std::int32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

}  // namespace

StrictGenerateNew::StrictGenerateNew(const engine::Vector3IntList& InPos,
                                     const engine::AnimationCurve* curve) {
  if (InPos.size() > kMaxPositions) {
    throw std::length_error("layout has " + std::to_string(InPos.size()) + " positions; at most " +
                            std::to_string(kMaxPositions) + " are generated");
  }
  const auto c = static_cast<int>(InPos.size());
  const int n = c / 3;
  const int top = static_cast<int>(HardConfig::Hard1().size()) - 1;
  if (c > 2) {
    for (int j = 0; j < n; ++j) {
      if (curve == nullptr) {
        HardCurve.push_back(top);
        continue;
      }
      const float t = n == 1 ? 0.0F : static_cast<float>(j) / static_cast<float>(n - 1);
      const float value = std::clamp(curve->Evaluate(t), 0.0F, 1.0F);
      HardCurve.push_back(static_cast<std::int32_t>(value * static_cast<float>(top)));
    }
  }
  for (const auto& position : InPos) {
    auto node = std::make_unique<Node>(static_cast<int>(L_Nodes.size()));
    node->PosId = position.x;
    node->Deep = position.y;
    node->IsLook = position.z == 1;
    L_Nodes.push_back(std::move(node));
  }
}

std::int32_t StrictGenerateNew::Seed() {
  if (_seed != -1) return _seed;
  const std::int32_t seconds = WholeSecondsSinceStart();
  engine::Log::Info("gen seed  " + std::to_string(seconds));
  return seconds;
}

std::vector<std::int32_t> StrictGenerateNew::OnRandom() {
  const std::int32_t s = Seed();
  engine::Random::InitState(s);
  engine::Log::Info("<Color=Red> 种子:" + std::to_string(s) +
                    " </Color>    染色:" + std::to_string(_m14));
  M_Card = 1;
  Init();
  fellBack_ = !DealtSoundly();
  if (fellBack_) {
    // Group what is left into triples in layout order; the level is then not guaranteed.
    const auto m = std::count_if(L_Nodes.begin(), L_Nodes.end(),
                                 [](const auto& node) { return node->Card == 0; });
    auto next = L_Nodes.begin();
    for (std::int64_t i = 1; i <= m; ++i) {
      next = std::find_if(next, L_Nodes.end(), [](const auto& node) { return node->Card == 0; });
      SetCard(next->get());
      if (i % 3 == 0) {
        M_Card += 1;
        RecordOffsetHard.push_back(0);
        RecordHards.push_back(0);
      }
    }
  }
  if (_m14 > 0) Mod14(_m14);
  std::vector<std::int32_t> result;
  result.reserve(L_Nodes.size());
  for (const auto& node : L_Nodes) result.push_back(node->Card);
  return result;
}

bool StrictGenerateNew::DealtSoundly() {
  if (!DoRandom()) return false;
  // The deal cap ends the loop with tiles left on the board or in the hand.
  if (StackCount + DeckCount > 0 || !Hand_Nodes.empty()) return false;
  return !mixedCovers_ || DealtEveryTile();
}

bool StrictGenerateNew::DealtEveryTile() const {
  if (RecordNodes.size() != L_Nodes.size()) return false;
  return std::all_of(L_Nodes.begin(), L_Nodes.end(),
                     [this](const auto& node) { return RecordNodes.Contains(node.get()); });
}

void StrictGenerateNew::EndChange() {
  if (_m14 > 0) Mod14(_m14);
}

void StrictGenerateNew::Init() {
  Select_Nodes.clear();
  NodeMaxDeep = 0;
  for (std::size_t k = 0; k < L_Nodes.size(); ++k) {
    Node& node = *L_Nodes[k];
    NodeMaxDeep = std::max(NodeMaxDeep, node.Deep);
    node.Reset();
    node.Test_Index = static_cast<std::int32_t>(k);
    // Copied after the reset and the index, so a copy starts as clean as its node and shares its
    // Test_Index.
    Select_Nodes.push_back(Node::CopyOf(node));
  }
  // Needs both lists complete, and must run before the loop below, which walks Children.
  BuildCoverGraph();

  Open_Nodes.Clear();
  Ori_Nodes.Clear();
  Deck_Nodes.Clear();
  Hand_Nodes.Clear();
  RecordNodes.Clear();
  RecordHandNums.clear();
  RecordHards.clear();
  RecordOffsetHard.clear();
  RecordHardCongfig.clear();
  ChunkId = 0;
  SelectId = 0;
  DeckCount = 0;

  for (const auto& owned : L_Nodes) {
    Node* n = owned.get();
    if (n->IsActive()) {
      // A tile counts among its own active presets, next to the active tiles above it. The dealing
      // code relies on this to see that a tile drawn twice is not two independent targets.
      n->AddActivePreset(n);
      for (Node* c : n->Children) c->AddActivePreset(n);
      if (n->IsLook) {
        Ori_Nodes.Add(n);
      } else {
        Deck_Nodes.Add(n);
      }
    }
    if (!n->IsLook) DeckCount += 1;
  }
  StackCount = static_cast<std::int32_t>(L_Nodes.size()) - DeckCount;
  deckPer = StackCount == 0 ? 0.0F : static_cast<float>(DeckCount) / static_cast<float>(StackCount);
  MarkBoardChanged();
}

namespace {

// Every cell a tile can stand on, with the ring around it: IdToV2 keeps x within 49 and y
// within 199 of zero, for any id.
constexpr int kGridWidth = 101;
constexpr int kGridHeight = 401;

std::size_t GridIndex(engine::Vector2Int cell) {
  return static_cast<std::size_t>((cell.x + kGridWidth / 2) * kGridHeight + cell.y +
                                  kGridHeight / 2);
}

// The tiles of each cell, in layout order, as one array cut into ranges by cell.
struct CellIndex {
  std::vector<std::uint32_t> starts;  // per cell, then one past the last
  std::vector<std::uint32_t> tiles;

  explicit CellIndex(const std::vector<engine::Vector2Int>& cells)
      : starts(std::size_t{kGridWidth} * kGridHeight + 1, 0), tiles(cells.size()) {
    for (const auto cell : cells) ++starts[GridIndex(cell) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      tiles[next[GridIndex(cells[i])]++] = static_cast<std::uint32_t>(i);
    }
  }

  std::span<const std::uint32_t> At(engine::Vector2Int cell) const {
    const std::size_t k = GridIndex(cell);
    return {tiles.data() + starts[k], tiles.data() + starts[k + 1]};
  }
};

// The cover graph by layout index while it is made: Presets and Children of every tile, in the
// order Node::AddPreset would have put them there.
struct CoverLists {
  std::vector<std::vector<std::uint32_t>> presets;
  std::vector<std::vector<std::uint32_t>> children;

  explicit CoverLists(std::size_t count) : presets(count), children(count) {}

  // A cover known to be new: no membership test on either side.
  void Link(std::uint32_t below, std::uint32_t above) {
    presets[below].push_back(above);
    children[above].push_back(below);
  }
};

// Fills one list of nodes with the graph: the same entries in the same order, and the kind
// bookkeeping of Node::AddPreset (`cards` holds every tile's Card).
void Fill(const std::vector<std::unique_ptr<Node>>& nodes, std::size_t i, const CoverLists& lists,
          const std::vector<std::int32_t>& cards) {
  Node& node = *nodes[i];
  node.Presets.Reserve(lists.presets[i].size());
  for (const std::uint32_t j : lists.presets[i]) {
    Node* preset = nodes[j].get();
    node.Presets.Add(preset);
    if (cards[j] == cards[i]) {
      node.Value += 1;
      node.CardNodes.push_back(preset);
    }
  }
  node.Children.Reserve(lists.children[i].size());
  for (const std::uint32_t j : lists.children[i]) node.Children.Add(nodes[j].get());
}

}  // namespace

void StrictGenerateNew::BuildCoverGraph() {
  // The direct relation, then its closure, by layout index; then both lists of nodes get it,
  // entry for entry. Pairs are visited in the order of a walk over every ordered pair, since the
  // order of every cover list follows from it; only the pairs that can collide are looked at,
  // found through the cells around each tile, so the cost follows the covers rather than the
  // square of the layout.
  const std::size_t count = L_Nodes.size();
  std::vector<engine::Vector2Int> cells;
  std::vector<std::int32_t> deep;
  std::vector<bool> look;
  std::vector<std::int32_t> cards;
  cards.reserve(count);
  cells.reserve(count);
  deep.reserve(count);
  look.reserve(count);
  for (const auto& node : L_Nodes) {
    cells.push_back(TileUtils::IdToV2(node->PosId));
    deep.push_back(node->Deep);
    look.push_back(node->IsLook);
    cards.push_back(node->Card);
  }
  const CellIndex index(cells);
  const auto near = [&](std::size_t i, auto&& fn) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) fn(index.At({cells[i].x + dx, cells[i].y + dy}));
    }
  };
  // The direct pairs are counted before any is recorded, so that a layout past the bound is
  // refused before its graph takes memory.
  std::size_t covers = 0;
  for (std::size_t i = 0; i < count; ++i) near(i, [&](auto tiles) { covers += tiles.size(); });
  if (covers > kMaxCovers) ThrowTooManyCovers();

  // Presets and Children stay each other's mirror (a tile covers another exactly when that one
  // is among its children), so a cover found new needs no membership test on either side.
  CoverLists lists(count);
  mixedCovers_ = false;
  std::vector<std::uint32_t> around;
  for (std::size_t i = 0; i < count; ++i) {
    around.clear();
    near(i, [&](auto tiles) { around.insert(around.end(), tiles.begin(), tiles.end()); });
    std::sort(around.begin(), around.end());
    const auto self = static_cast<std::uint32_t>(i);
    for (const std::uint32_t j : around) {
      if (j == self) continue;
      if (look[i] != look[j]) mixedCovers_ = true;
      // Each pair is met from both tiles; the cover between different layers is made when the
      // first of the two is met, and on one layer each tile takes the other when it is met.
      if (deep[j] < deep[i]) {
        if (j > self) lists.Link(j, self);
      } else if (j > self || deep[j] == deep[i]) {
        lists.Link(self, j);
      }
    }
  }
  covers = 0;
  std::size_t steps = 0;
  std::vector<std::size_t> stamp(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t visit = i + 1;
    for (const std::uint32_t p : lists.presets[i]) stamp[p] = visit;
    // The list grows while it is walked: entries added here are walked too.
    for (std::size_t k = 0; k < lists.presets[i].size(); ++k) {
      const std::uint32_t p = lists.presets[i][k];
      steps += lists.presets[p].size();
      if (steps > kMaxCoverSteps) ThrowTooManyCovers();
      for (std::size_t m = 0; m < lists.presets[p].size(); ++m) {
        const std::uint32_t q = lists.presets[p][m];
        if (stamp[q] == visit) continue;
        stamp[q] = visit;
        lists.Link(static_cast<std::uint32_t>(i), q);
      }
    }
    covers += lists.presets[i].size();
    if (covers > kMaxCovers) ThrowTooManyCovers();
  }
  for (std::size_t i = 0; i < count; ++i) {
    Fill(L_Nodes, i, lists, cards);
    Fill(Select_Nodes, i, lists, cards);
  }
}

void StrictGenerateNew::ThrowTooManyCovers() {
  throw std::length_error("layout has more than " + std::to_string(kMaxCovers) +
                          " covers between its tiles; its stacks are too deep to generate");
}

int StrictGenerateNew::GetHardNum() {
  const auto hand = static_cast<std::int32_t>(Hand_Nodes.size());
  // Tiles neither on the board nor in the hand are dealt, and three make a triple: of 30 tiles
  // with 12 in the stack, 6 in the deck and 3 in hand, 9 are done, which selects entry 3.
  const std::int32_t index = (AllBlockCount - StackCount - DeckCount - hand) / 3;
  if (index < 0 || static_cast<std::size_t>(index) >= HardCurve.size()) {
    engine::Log::Error("HardCurve Err: " + std::to_string(index) + " / " +
                       std::to_string(static_cast<std::int64_t>(HardCurve.size()) - 1) +
                       " DeckCount:" + std::to_string(DeckCount) + " StackCount:" +
                       std::to_string(StackCount) + " Hand_Nodes.Count:" + std::to_string(hand));
    throw std::out_of_range("HardCurve index " + std::to_string(index) + " is out of range (" +
                            std::to_string(HardCurve.size()) + " entries)");
  }
  return HardCurve[static_cast<std::size_t>(index)];
}

bool StrictGenerateNew::DoRandom() {
  // The baseline for GetHardNum, so it has to be set before the first call.
  AllBlockCount = DeckCount + StackCount;
  const int count = static_cast<int>(HardConfig::Hard1().size());

  const int opening = GetHardNum();
  if (DealCardDouble(opening, 0, false)) {
    RecordHards.push_back(opening);
    RecordOffsetHard.push_back(opening);
    M_Card += 1;
  }

  // Tries the asked level, then its neighbours nearest first (below before above).
  const auto dealNear = [&](int h, bool reTry, int& used) {
    if (DealCard(h, reTry)) {
      used = h;
      return true;
    }
    if (count < 2) return false;
    // With h = 3 and five levels the order is 3, 2, 4, 1, 0.
    for (int j = 1; j < count; ++j) {
      if (h - j >= 0 && DealCard(h - j, reTry)) {
        used = h - j;
        return true;
      }
      if (h + j < count && DealCard(h + j, reTry)) {
        used = h + j;
        return true;
      }
    }
    return false;
  };

  // Tiles in the hand keep the loop going as well, since they were lifted off the board but still
  // lack an id.
  for (int i = 0; (StackCount + DeckCount > 0 || !Hand_Nodes.empty()) && i != kDealCap; ++i) {
    const int h = GetHardNum();
    int used = h;
    // The whole range of levels is tried without reTry before any level is tried with it, so a
    // plain deal at a distant level beats a retry at the asked one.
    if (!dealNear(h, false, used) && !dealNear(h, true, used)) return false;
    // The asked level goes to RecordOffsetHard and the level that dealt to RecordHards; they
    // differ when a neighbour had to step in.
    RecordOffsetHard.push_back(h);
    RecordHards.push_back(used);
    M_Card += 1;
    if (Hand_Nodes.empty()) {
      ChunkId += 1;
      FirstReset();
    }
  }
  return true;
}
