#pragma once

#include <functional>
#include <string>

// What the "Hotfix" scene shows of its progress, handed to a display outside the scene (a
// terminal's status line). The scene reports it every frame and whenever its texts change,
// and once more, ended, when it goes. Process-wide, main thread only.
struct HotfixProgress {
  std::string status;   // the status text in view
  std::string figures;  // the download figures in view; empty when none are
  float fraction = 0;   // where the progress bar stands, 0 to 1
  bool ended = false;   // the scene is gone: nothing of it is in view

  using Listener = std::function<void(const HotfixProgress&)>;
  // Replaces the listener; an empty one for none.
  static void Listen(Listener listener);
  static bool Listening();
  static void Report(const HotfixProgress& progress);
};
