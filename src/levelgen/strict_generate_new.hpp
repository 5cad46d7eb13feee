#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "levelgen/node.hpp"
#include "levelgen/node_list.hpp"
#include "levelgen/node_set.hpp"
#include "platform/engine/animation_curve.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3_int.hpp"
#include "platform/engine/vector4.hpp"

// Decides which tile kind lies on each position of a layout, by simulating a player who clears
// the level: each deal picks targets a player could reach, moves what covers them into a
// simulated hand, and gives the next triple id to three of the tiles involved. A deal is only
// made when the hand plus what it picks up fits the seven-place tray, so the recorded takes are
// a way to clear the level.
//
// All randomness is drawn from engine::Random, re-seeded by OnRandom; results are reproducible
// for one seed, layout, curve and number of kinds as long as nothing else draws in between.
// Draws follow a fixed order. A draw in [0, n) is engine::Random::Range(0, n), which returns 0
// without advancing the generator when n <= 0: an empty choice costs nothing.
//
// Members are public because the dealing steps and the recolouring read and write them as one
// simulation state; tests set that state up directly.
class StrictGenerateNew {
 public:
  using NodeOwner = std::vector<std::unique_ptr<Node>>;
  using Candidates = std::vector<Node*>;

  static constexpr int kTraySize = 7;
  static constexpr int kDealCap = 1000;

  // InPos holds (position id, layer, look value) per position; a look value of 1 marks a look
  // tile. Without a curve every triple asks for the hardest level.
  StrictGenerateNew(const engine::Vector3IntList& InPos, const engine::AnimationCurve* curve);

  // The seed, or, while none was given (-1), the whole seconds since the application started,
  // read afresh (and logged) on every call and not kept.
  std::int32_t Seed();
  void Seed(std::int32_t value) noexcept { _seed = value; }
  std::int32_t M14() const noexcept { return _m14; }
  void M14(std::int32_t value) noexcept { _m14 = value; }

  // Generates the level: one kind (or triple id, without recolouring) per position, in input
  // order. Throws std::out_of_range for layouts of fewer than three positions.
  std::vector<std::int32_t> OnRandom();
  // Deals the running layout again for `cards`, one kind per position, keeping each kind's
  // count. Does not re-seed. When no deal is possible it returns a random permutation of
  // `cards` and leaves `cards` empty. Throws std::out_of_range when no free tile is left for a
  // leftover kind or when the layout holds more triples than `cards` describes.
  std::vector<std::int32_t> OnRefresh(std::vector<std::int32_t>& cards);
  void EndChange();
  // Whether the last OnRandom or OnRefresh found no deal and fell back (grouping the rest in
  // layout order, or permuting the cards); such a level is not guaranteed to be clearable.
  bool FellBack() const noexcept { return fellBack_; }
  // Folds the triple ids onto kinds 1..m14, keeping far-apart triples of different kinds where
  // possible. A failure inside stops the folding where it stands and is logged as an error.
  void Mod14(std::int32_t m14);

  // One triple (two for a double) at difficulty `hard`; false when none can be dealt.
  bool DealCard(int hard, bool reTry);
  bool DealCard1(int hard, int Hand, bool reTry);
  bool DealCard2(int hard, int Hand, bool reTry);
  bool DealCard3(int hard, int Hand, bool reTry);
  bool DealCardDouble(int hard, int Hand, bool reTry);

  void Init();
  bool DoRandom();
  int GetHardNum();
  float DeckDeepNum() const noexcept;
  Candidates GetStackDeepNodes(int deep, const NodeSet& nodes);
  Candidates GetNodes(int deep, bool reTry);
  void StackCard(Node* node, int num);
  void SetLooKCard(Node* node, int num);
  void SetDeckCard(Node* node, int num);
  void SetCard(Node* node);
  void Hand_Nodes_Add(Node* node);
  void Open_Nodes_Add(Node* node);
  void Ori_Nodes_Remove(Node* node);
  void Open_Nodes_Remove(Node* node);
  void FirstReset();

  NodeOwner L_Nodes;
  NodeOwner Select_Nodes;
  NodeSet Ori_Nodes;
  NodeSet Open_Nodes;
  NodeList Hand_Nodes;
  NodeSet Deck_Nodes;
  NodeList RecordNodes;
  std::vector<std::int32_t> RecordHards;
  std::vector<std::int32_t> RecordOffsetHard;
  std::vector<std::int32_t> RecordHandNums;
  std::vector<engine::Vector4> RecordHardCongfig;
  std::int32_t NodeMaxDeep = 0;
  std::int32_t ChunkId = 0;
  std::int32_t SelectId = 0;
  std::int32_t M_Card = 0;
  std::int32_t StackCount = 0;
  std::int32_t DeckCount = 0;
  std::int32_t AllBlockCount = 0;
  float deckPer = 0;
  std::vector<std::int32_t> HardCurve;
  std::int32_t _seed = -1;
  std::int32_t _m14 = -1;

 private:
  // Removes a random tile of the hand and gives it the current triple id.
  void TakeHandTile();
  // Gives the current id to up to `num` of the tiles that entered the hand from `h0` on.
  void TakeCovering(std::size_t h0, int num);
  // One draw from each list until the drawn targets are independent; false after 100 failed
  // tests (the 101st drawing gives up).
  bool PairDraw(const Candidates& c1, const Candidates& c2, Node*& t1, Node*& t2);
  bool TripleDraw(const Candidates& c1, const Candidates& c2, const Candidates& c3, Node*& t1,
                  Node*& t2, Node*& t3);
  bool DealerForms2(int x, int y, int Hand, bool reTry);
  bool DealerForms3(const engine::Vector3Int& entry, int Hand, bool reTry);
  void BuildCoverGraph();
  void MarkBoardChanged() noexcept { ++boardVersion_; }

  // Candidate lists by reach depth for each of the three free sets, rebuilt when the board
  // changed since they were made: the strategies ask for the same depths many times per deal.
  struct DepthIndex {
    std::uint64_t setVersion = ~std::uint64_t{0};
    std::uint64_t boardVersion = 0;
    std::vector<Candidates> byDepth;
  };
  const DepthIndex& IndexOf(const NodeSet& nodes);
  DepthIndex oriIndex_;
  DepthIndex openIndex_;
  DepthIndex deckIndex_;
  bool fellBack_ = false;
  std::uint64_t boardVersion_ = 1;
  std::vector<std::uint32_t> seenMark_;
  std::uint32_t seenStamp_ = 0;
};
