#pragma once

namespace engine {

// The times of the frame being run (or of the last one, between frames).
struct FrameTime {
  double deltaTime = 0;  // scaled by timeScale
  double time = 0;       // scaled seconds since the engine started
  double unscaledDeltaTime = 0;
  double unscaledTime = 0;
  double timeScale = 1;
  int frameCount = 0;  // frames begun so far; the first frame is 1
};

// The current engine's frame times, for code that has no engine at hand (script bindings).
// All read 0 (timeScale 1) when no engine lives.
class Time {
 public:
  static double deltaTime();
  static double time();
  static double unscaledDeltaTime();
  static double unscaledTime();
  static double timeScale();
  // From 0 (time stands still) to 100; throws std::invalid_argument for anything else (not a
  // number included). Does nothing when no engine lives.
  static void set_timeScale(double value);
  static int frameCount();
  // Real seconds since the engine was made, whatever clock drives its frames.
  static double realtimeSinceStartup();
};

}  // namespace engine
