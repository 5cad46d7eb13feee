/*
 * Scales the turn by the frame's time, so the spin does not depend on the frame rate.
 */
#include "widgets/rotate.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/transform.hpp"

void Rotate::Update() {
  const auto dt = static_cast<float>(engine().time().deltaTime);
  transform().Rotate(direction * speed * dt * 100.0F, engine::Space::Self);
}
