/*
 * Maintains the cover graph between the tiles of a layout. AddPreset links a covering tile to the
 * tile below it on both sides, RemovePreset takes the cover away as tiles leave, and Reset returns
 * a node to its unlinked state. Value and CardNodes follow the covers of equal Card along the way.
 */
#include "levelgen/node.hpp"

#include <algorithm>

Node::Node(int key) : key_(key) {}

std::unique_ptr<Node> Node::CopyOf(const Node& nodeB) {
  auto node = std::make_unique<Node>(nodeB.key_);
  node->IsLook = nodeB.IsLook;
  node->PosId = nodeB.PosId;
  node->Card = nodeB.Card;
  node->Deep = nodeB.Deep;
  node->Value = nodeB.Value;
  node->Test_Index = nodeB.Test_Index;
  node->RopeIndex = nodeB.RopeIndex;
  node->FreezeNum = nodeB.FreezeNum;
  node->IsMagicChild = nodeB.IsMagicChild;
  node->IronChainNum = nodeB.IronChainNum;
  node->GrassNum = nodeB.GrassNum;
  node->CurtainTag = nodeB.CurtainTag;
  node->StoneNum = nodeB.StoneNum;
  node->canClickControledByDrapery = nodeB.canClickControledByDrapery;
  node->baseNodeType = nodeB.baseNodeType;
  return node;
}

void Node::AddPreset(Node* preset) {
  if (Presets.Contains(preset)) return;
  Presets.Add(preset);
  preset->AddChild(this);
  // Two covering tiles with this Card raise Value from 1 to 3. RemovePreset compares the cards
  // again, so Card must not change in between or the count drifts.
  if (preset->Card == Card) {
    Value += 1;
    CardNodes.push_back(preset);
  }
}

void Node::AddChild(Node* child) {
  if (!Children.Contains(child)) Children.Add(child);
}

void Node::RemovePreset(Node* preset) {
  if (!Presets.Remove(preset)) return;
  ActivePresets.Remove(preset);
  if (preset->Card == Card) {
    Value -= 1;
    const auto found = std::find(CardNodes.begin(), CardNodes.end(), preset);
    if (found != CardNodes.end()) CardNodes.erase(found);
  }
}

void Node::Reset() {
  Presets.Clear();
  ActivePresets.Clear();
  Children.Clear();
  CardNodes.clear();
  CardNodes.push_back(this);
  ChunkId = 0;
  SelectId = 0;
  Value = 1;
}
