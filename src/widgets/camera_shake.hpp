#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/vector3.hpp"

// The reference points of a camera: where it stands and the point `Distance` ahead of it that
// it looks at, taken before its first frame.
class CameraShake : public engine::Behaviour {
 public:
  float Distance = 1;
  float GravityScale = 2;  // kept for the content that sets it; nothing here reads it
  engine::Vector3 OriPos;
  engine::Vector3 LookAtPos;

  void Start() override;
};
