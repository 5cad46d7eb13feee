#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "levelgen/node_bits.hpp"
#include "levelgen/node_list.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector4.hpp"

// One position of a level layout as the generator sees it, with the tiles covering it and the
// tiles it covers. Nodes refer to each other by pointer; their generator owns them. The key
// tells nodes of one layout apart in the node containers: the n-th position has key n, and its
// copy (CopyOf) keeps that key, so the copies form a layout of their own.
class Node {
 public:
  explicit Node(int key = 0);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // A fresh node with the other's identity and per-tile attributes, but none of its relations,
  // chunk, take order or triple annotations.
  static std::unique_ptr<Node> CopyOf(const Node& nodeB);

  int key() const noexcept { return key_; }

  bool IsLook = false;
  std::int32_t PosId = 0;
  std::int32_t Card = 0;  // kind or triple id; 0 until the generator gives one
  std::int32_t Deep = 0;  // layer; higher lies above
  float Value = 1;        // 1 + covering tiles with the same Card (diagnostics only)
  std::int32_t ChunkId = 0;
  std::int32_t SelectId = 0;
  NodeList Presets;        // tiles still covering this one (all of them once the graph is closed)
  NodeList Children;       // tiles this one covers
  NodeList NeighborNodes;  // kept for the scripts' record layout; the generator leaves it empty
  NodeBits ActivePresets;  // free tiles this tile's freeing depends on
  std::vector<Node*> CardNodes;  // this tile, then covering tiles with the same Card
  // Index in the generator's layout list. (A leading underscore plus capital is reserved in
  // C++, so the scripts' name "_Test_Index" loses its underscore here.)
  std::int32_t Test_Index = 0;
  engine::Vector2 OtherNodeId;  // layout indices of the other two tiles of its triple
  engine::Vector4 HardConfig;   // deal pattern that produced its triple
  engine::Vector2Int XY;
  std::int32_t RopeIndex = -1;
  std::int32_t FreezeNum = 0;
  bool IsMagicChild = false;
  std::int32_t IronChainNum = 0;
  std::int32_t GrassNum = 0;
  std::int32_t CurtainTag = 0;
  std::int32_t StoneNum = 0;
  std::int32_t baseNodeType = -1;
  bool canClickControledByDrapery = true;

  void SetCard(std::int32_t card) noexcept { Card = card; }
  void AddActivePreset(const Node* preset) { ActivePresets.Add(preset); }
  // No effect when already present; otherwise records the cover on both sides.
  void AddPreset(Node* preset);
  void AddChild(Node* child);
  void RemovePreset(Node* preset);
  void RemoveChild(const Node* child) { Children.Remove(child); }
  bool IsActive() const noexcept { return Presets.empty(); }
  // Forgets every relation and the take bookkeeping; Card and the tile attributes stay.
  void Reset();

 private:
  int key_;
};
