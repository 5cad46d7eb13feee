// The candidate search and the operations that take tiles off the simulated board.
#include <algorithm>

#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/random.hpp"

namespace {
int Draw(std::size_t n) { return engine::Random::Range(0, static_cast<int>(n)); }
}  // namespace

// Positive while the deck holds more than deckPer tiles for each stack tile: with deckPer 0.5, 20
// deck tiles and 30 stack tiles it gives 5.
float StrictGenerateNew::DeckDeepNum() const noexcept {
  return static_cast<float>(DeckCount) - deckPer * static_cast<float>(StackCount);
}

// Rebuilds a set's depth lists only when the set or the board has changed since the last call. Any
// set other than Ori_Nodes and Open_Nodes lands on the deck's index, so callers must screen out
// foreign sets first, as GetStackDeepNodes does.
const StrictGenerateNew::DepthIndex& StrictGenerateNew::IndexOf(const NodeSet& nodes) {
  DepthIndex& index = &nodes == &Ori_Nodes    ? oriIndex_
                      : &nodes == &Open_Nodes ? openIndex_
                                              : deckIndex_;
  if (index.setVersion == nodes.version() && index.boardVersion == boardVersion_) return index;
  index.setVersion = nodes.version();
  index.boardVersion = boardVersion_;
  for (auto& list : index.byDepth) list.clear();
  // A tile has one depth, so "not yet in the list of its depth" is "not yet seen in this walk".
  if (seenMark_.size() < L_Nodes.size()) seenMark_.resize(L_Nodes.size(), 0);
  // A new stamp makes every older mark stale at once, so the marks need no clearing between walks.
  ++seenStamp_;
  const auto consider = [&](Node* tile) {
    auto& mark = seenMark_[static_cast<std::size_t>(tile->key())];
    if (mark == seenStamp_) return;
    mark = seenStamp_;
    // Depth is the tile's covers plus itself: an uncovered tile has depth 1, one under two covers
    // depth 3.
    const std::size_t depth = tile->Presets.size() + 1;
    if (depth >= index.byDepth.size()) index.byDepth.resize(depth + 1);
    index.byDepth[depth].push_back(tile);
  };
  nodes.ForEach([&](Node* t) {
    consider(t);
    // Tiles beneath a member count as candidates too, even when they are not in the set
    // themselves.
    for (Node* child : t->Children) consider(child);
  });
  return index;
}

StrictGenerateNew::Candidates StrictGenerateNew::GetStackDeepNodes(int deep, const NodeSet& nodes) {
  if (deep <= 0) return {};
  // Other sets have no cached index, so their tiles are filtered directly, with a linear search to
  // drop duplicates.
  if (&nodes != &Ori_Nodes && &nodes != &Open_Nodes && &nodes != &Deck_Nodes) {
    Candidates found;
    const auto consider = [&](Node* tile) {
      if (static_cast<int>(tile->Presets.size()) + 1 != deep) return;
      if (std::find(found.begin(), found.end(), tile) == found.end()) found.push_back(tile);
    };
    nodes.ForEach([&](Node* t) {
      consider(t);
      for (Node* child : t->Children) consider(child);
    });
    return found;
  }
  const DepthIndex& index = IndexOf(nodes);
  const auto depth = static_cast<std::size_t>(deep);
  // Returned by value, so a caller's list survives the next rebuild of the index.
  return depth < index.byDepth.size() ? index.byDepth[depth] : Candidates{};
}

// A negative deep searches the deck at depth -deep, a positive one the stack, and 0 finds nothing.
// For deep -3 and a DeckDeepNum of 1 the deck is refused at first, but a retry adds 10 and 11 >= 3
// lets it through; with fewer than 5 tiles left the deck is open regardless.
StrictGenerateNew::Candidates StrictGenerateNew::GetNodes(int deep, bool reTry) {
  if (deep < 0) {
    const float allowance = reTry ? 10.0F : 0.0F;
    if (StackCount + DeckCount < 5 || DeckDeepNum() + allowance >= static_cast<float>(-deep))
      return GetStackDeepNodes(-deep, Deck_Nodes);
    return {};
  }
  if (!Hand_Nodes.empty() && !reTry) return GetStackDeepNodes(deep, Open_Nodes);
  Candidates found = GetStackDeepNodes(deep, Ori_Nodes);
  // The two lists are joined without a duplicate check, so a tile reached from both sets appears
  // twice.
  const Candidates opened = GetStackDeepNodes(deep, Open_Nodes);
  found.insert(found.end(), opened.begin(), opened.end());
  if (deep == 1 && reTry) {
    const Candidates deck = GetStackDeepNodes(1, Deck_Nodes);
    found.insert(found.end(), deck.begin(), deck.end());
  }
  return found;
}

void StrictGenerateNew::StackCard(Node* node, int num) {
  if (node->IsLook) {
    SetLooKCard(node, num);
  } else {
    SetDeckCard(node, num);
  }
}

// Gives up to num random tiles from the hand's tail, starting at h0, to the current card. With h0
// 4, six tiles in hand and num 1, it draws index 4 or 5 and leaves the other in hand; with num 0
// all covers stay there.
void StrictGenerateNew::TakeCovering(std::size_t h0, int num) {
  auto k = static_cast<int>(Hand_Nodes.size() - h0);
  if (k <= 0 || num <= 0) return;
  for (;;) {
    const int r = engine::Random::Range(0, k);
    SetCard(Hand_Nodes.RemoveAt(h0 + static_cast<std::size_t>(r)));
    if (k < 2 || num <= 1) return;
    k -= 1;
    num -= 1;
  }
}

// Lists below are walked by index with the length read on every step: in layouts with
// overlapping tiles on one layer a tile can be among its own covers, and the walk then sees
// the list change under it.
void StrictGenerateNew::SetLooKCard(Node* node, int num) {
  MarkBoardChanged();
  // A tile already taken hands the call on to its first active cover that is neither in hand nor
  // taken.
  if (RecordNodes.Contains(node)) {
    for (Node* p : node->Presets) {
      if (p->IsActive() && !Hand_Nodes.Contains(p) && !RecordNodes.Contains(p)) {
        SetLooKCard(p, num);
        return;
      }
    }
  }
  // The hand size must be read before the covers join, since TakeCovering draws only from this
  // point on. For a tile with two covers and num 1, three tiles leave the stack: the tile and one
  // cover are recorded, the other cover waits in hand.
  const std::size_t h0 = Hand_Nodes.size();
  for (std::size_t i = 0; i < node->Presets.size(); ++i) {
    Node* p = node->Presets[i];
    Hand_Nodes_Add(p);
    StackCount -= 1;
    Ori_Nodes.Remove(p);
    Open_Nodes.Remove(p);
  }
  StackCount -= 1;
  SetCard(node);
  Ori_Nodes.Remove(node);
  Open_Nodes.Remove(node);
  TakeCovering(h0, num);
  for (std::size_t i = 0; i < node->Presets.size(); ++i) {
    Node* p = node->Presets[i];
    // The cover forgets node first, so the inner walk does not strip the cover from node->Presets
    // while the outer loop is still reading it.
    p->RemoveChild(node);
    for (std::size_t j = 0; j < p->Children.size(); ++j) {
      Node* c = p->Children[j];
      c->RemovePreset(p);
      // Only tiles that are not yet in hand, taken or open may be opened, or they would be offered
      // twice.
      if (c->IsActive() && !Hand_Nodes.Contains(c) && !RecordNodes.Contains(c) &&
          !Open_Nodes.Contains(c))
        Open_Nodes_Add(c);
    }
  }
  for (std::size_t i = 0; i < node->Children.size(); ++i) {
    Node* c = node->Children[i];
    c->RemovePreset(node);
    if (c->IsActive() && !Open_Nodes.Contains(c)) Open_Nodes_Add(c);
  }
}

// The deck's counterpart of SetLooKCard: the same order of steps, but it counts in DeckCount and
// moves tiles through Deck_Nodes.
void StrictGenerateNew::SetDeckCard(Node* node, int num) {
  MarkBoardChanged();
  const std::size_t h0 = Hand_Nodes.size();
  for (std::size_t i = 0; i < node->Presets.size(); ++i) {
    Node* p = node->Presets[i];
    Deck_Nodes.Remove(p);
    Hand_Nodes_Add(p);
    DeckCount -= 1;
  }
  DeckCount -= 1;
  Deck_Nodes.Remove(node);
  SetCard(node);
  TakeCovering(h0, num);
  for (std::size_t i = 0; i < node->Presets.size(); ++i) {
    Node* p = node->Presets[i];
    p->RemoveChild(node);
    // Here the other tiles under a cover only lose that cover; new deck tiles come from node's own
    // children below.
    for (std::size_t j = 0; j < p->Children.size(); ++j) p->Children[j]->RemovePreset(p);
  }
  for (std::size_t i = 0; i < node->Children.size(); ++i) {
    Node* c = node->Children[i];
    c->RemovePreset(node);
    if (c->IsActive() && !Hand_Nodes.Contains(c) && !Deck_Nodes.Contains(c) &&
        !RecordNodes.Contains(c)) {
      Deck_Nodes.Add(c);
      c->AddActivePreset(c);
      for (Node* d : c->Children) d->AddActivePreset(c);
    }
  }
}

void StrictGenerateNew::SetCard(Node* node) {
  node->Card = M_Card;
  node->ChunkId = ChunkId;
  // A tile that came through the hand keeps the nonzero number Hand_Nodes_Add gave it.
  if (node->SelectId == 0) node->SelectId = SelectId++;
  // Mod14 reads RecordNodes in runs of three, so the order of these calls decides which tiles form
  // a triple.
  RecordNodes.Add(node);
  RecordHandNums.push_back(static_cast<std::int32_t>(Hand_Nodes.size()));
}

void StrictGenerateNew::Hand_Nodes_Add(Node* node) {
  node->ChunkId = ChunkId;
  node->SelectId = SelectId++;
  Hand_Nodes.Add(node);
}

void StrictGenerateNew::Open_Nodes_Add(Node* node) {
  Open_Nodes.Add(node);
  node->AddActivePreset(node);
  for (Node* c : node->Children) c->AddActivePreset(node);
}

void StrictGenerateNew::Ori_Nodes_Remove(Node* node) { Ori_Nodes.Remove(node); }
void StrictGenerateNew::Open_Nodes_Remove(Node* node) { Open_Nodes.Remove(node); }

// Puts opened tiles back among the starting ones; OnRefresh does this after each leftover tile,
// before the deal.
void StrictGenerateNew::FirstReset() {
  Open_Nodes.ForEach([this](Node* node) { Ori_Nodes.Add(node); });
  Open_Nodes.Clear();
}

// Needs a non-empty hand. The tile leaves the hand before SetCard runs, so the recorded hand size
// excludes it.
void StrictGenerateNew::TakeHandTile() {
  SetCard(Hand_Nodes.RemoveAt(static_cast<std::size_t>(Draw(Hand_Nodes.size()))));
}
