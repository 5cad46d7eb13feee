#pragma once

#include <vector>

#include "platform/engine/behaviour.hpp"

// A diagnostic: logs, every frame, which interface elements wait for a layout or a graphic
// rebuild, as "<element>引起<canvas>网格重建" with the element's object as the line's context.
class RebuildBehaviourScript : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;

 private:
  const std::vector<engine::WeakRef<engine::Component>>* m_LayoutRebuildQueue = nullptr;
  const std::vector<engine::WeakRef<engine::Component>>* m_GraphicRebuildQueue = nullptr;
};
