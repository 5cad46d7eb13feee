#pragma once

// The platform's handheld device functions the scripts use.
class Handheld {
 public:
  // The platform's default vibration.
  static void Vibrate();
};
