/*
 * Records both points once; moving the transform later changes neither.
 */
#include "widgets/camera_shake.hpp"

#include "platform/engine/transform.hpp"

void CameraShake::Start() {
  OriPos = transform().localPosition();
  LookAtPos = OriPos + transform().forward() * Distance;
}
