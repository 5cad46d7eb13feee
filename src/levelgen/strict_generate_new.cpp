/*
 * Turns a layout into nodes and deals triple ids onto them until the board and the simulated hand
 * are empty. The constructor fixes the nodes and one difficulty per triple; OnRandom seeds the
 * engine, lets Init rebuild the cover graph, sets and counters, then runs DoRandom. Each round
 * there picks its difficulty from how many tiles are already dealt, so StackCount, DeckCount and
 * Hand_Nodes must agree with the board before a deal is asked for. Ids stay on the nodes and are
 * read off in input order at the end.
 */
#include "levelgen/strict_generate_new.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
  const auto c = static_cast<int>(InPos.size());
  const int n = c / 3;
  const int top = static_cast<int>(HardConfig::Hard1().size()) - 1;
  // One entry per whole triple. With fewer than three positions the curve stays empty, and
  // GetHardNum then throws on its first call.
  if (c > 2) {
    for (int j = 0; j < n; ++j) {
      if (curve == nullptr) {
        HardCurve.push_back(top);
        continue;
      }
      // Spreads the triples evenly over 0 to 1: with n = 5 the curve is read at 0, 0.25, 0.5, 0.75
      // and 1. A single triple would divide by zero, so it reads the start.
      const float t = n == 1 ? 0.0F : static_cast<float>(j) / static_cast<float>(n - 1);
      const float value = std::clamp(curve->Evaluate(t), 0.0F, 1.0F);
      // The cast rounds down, so the hardest level needs a full 1: with top = 4, a value of 0.74
      // gives 2.96 and so level 2.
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
  // Read once and kept: without a given seed a second call could return a later second, and the
  // logged seed would not be the one used.
  const std::int32_t s = Seed();
  engine::Random::InitState(s);
  engine::Log::Info("<Color=Red> 种子:" + std::to_string(s) +
                    " </Color>    染色:" + std::to_string(_m14));
  // Ids start at 1 because a Card of 0 marks a node that has none yet.
  M_Card = 1;
  Init();
  fellBack_ = !DoRandom();
  if (fellBack_) {
    // Group what is left into triples in layout order; the level is then not guaranteed.
    const auto m = std::count_if(L_Nodes.begin(), L_Nodes.end(),
                                 [](const auto& node) { return node->Card == 0; });
    // The search resumes at the node dealt last instead of the start; nodes before it already have
    // a card. With 7 nodes left and M_Card at 5, ids 5 and 6 go to three nodes each and 7 to the
    // last.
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

void StrictGenerateNew::BuildCoverGraph() {
  // The direct relation on both lists (the copies mirror the layout), then each list's closure.
  // Cells are worked out once: the pair test is TileUtils::Collide on them.
  const std::size_t count = L_Nodes.size();
  std::vector<engine::Vector2Int> cells;
  cells.reserve(count);
  for (const auto& node : L_Nodes) cells.push_back(TileUtils::IdToV2(node->PosId));
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < count; ++j) {
      if (j == i) continue;
      // Tiles overlap when their cells differ by at most 1 on both axes: (4,4) and (5,3) do, (4,4)
      // and (6,4) do not.
      if (std::abs(cells[i].x - cells[j].x) > 1 || std::abs(cells[i].y - cells[j].y) > 1) continue;
      Node* li = L_Nodes[i].get();
      Node* lj = L_Nodes[j].get();
      Node* si = Select_Nodes[i].get();
      Node* sj = Select_Nodes[j].get();
      // The tile with the smaller Deep lies beneath: it becomes a child of the other, which
      // becomes its preset.
      if (lj->Deep < li->Deep) {
        li->AddChild(lj);
        lj->AddPreset(li);
        si->AddChild(sj);
        sj->AddPreset(si);
      } else {
        li->AddPreset(lj);
        lj->AddChild(li);
        si->AddPreset(sj);
        sj->AddChild(si);
      }
    }
  }
  for (auto* list : {&L_Nodes, &Select_Nodes}) {
    for (const auto& owned : *list) {
      Node* n = owned.get();
      // Presets grows while it is walked: entries added here are walked too.
      for (std::size_t k = 0; k < n->Presets.size(); ++k) {
        // With A over B over C, C starts with preset B, gains A on reaching B, and A gains C as a
        // child. Children thus ends up holding indirectly covered tiles too.
        Node* p = n->Presets[k];
        for (std::size_t m = 0; m < p->Presets.size(); ++m) {
          Node* q = p->Presets[m];
          n->AddPreset(q);
          q->AddChild(n);
        }
      }
    }
  }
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
