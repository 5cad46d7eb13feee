/*
 * Each call looks up the current engine afresh, so nothing is cached here and a getter follows
 * whichever engine is current at that moment.
 */
#include "platform/engine/time.hpp"

#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"

namespace engine {
namespace {
const FrameTime& Frame() {
  // Static because a reference to it is handed out and must outlive the call.
  static const FrameTime none;
  const Engine* current = Engine::Current();
  return current != nullptr ? current->time() : none;
}
}  // namespace

double Time::deltaTime() { return Frame().deltaTime; }
double Time::time() { return Frame().time; }
double Time::unscaledDeltaTime() { return Frame().unscaledDeltaTime; }
double Time::unscaledTime() { return Frame().unscaledTime; }
double Time::timeScale() { return Frame().timeScale; }
void Time::set_timeScale(double value) {
  // Negated so that NaN, which fails both comparisons, is refused too. The test precedes the
  // engine lookup, so a bad value throws even with no engine.
  if (!(value >= 0 && value <= 100)) {
    throw std::invalid_argument("timeScale must be from 0 to 100, not " + std::to_string(value));
  }
  if (Engine* current = Engine::Current()) current->set_timeScale(value);
}
int Time::frameCount() { return Frame().frameCount; }

double Time::realtimeSinceStartup() {
  const Engine* current = Engine::Current();
  return current != nullptr ? current->realtimeSinceStartup() : 0;
}

}  // namespace engine
