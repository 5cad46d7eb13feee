#pragma once

#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/vector3.hpp"

// A vertical reel of award pictures cycling downwards without end. A press on its button spins
// it fast; two seconds later the reel is armed, and stops when picture targetIndex + 2 wraps
// back to the top slot. Pictures are placed by their local position (anchored position under a
// canvas).
class ScrollToDraw : public engine::Behaviour {
 public:
  // Reels longer than this are cut to it with a warning: the slot lists grow with the count.
  static constexpr int kMaxImgCount = 4096;

  engine::WeakRef<engine::Button> DrowBtn;
  std::vector<engine::WeakRef<engine::Image>> ArardImgArr;
  float AniMoveSpeed = 3;
  int targetIndex = 0;
  int totalImgCount = 4;
  int elementHeight = 120;
  std::vector<float> progress;
  std::vector<engine::Vector3> AniPosV3;
  bool isAutoStop = false;
  bool isStopUpdatePos = false;

  void Start() override;
  void Update() override;

  // What the button does.
  void Draw();

 private:
  engine::Routine AutoStop();
  engine::Vector3 ReelPosition(std::size_t index);
};
