#pragma once

// What the update flow of the "Hotfix" scene tells the next version check in this process.
struct HotFixBehaviour {
  HotFixBehaviour() = delete;
  // A content update has just been completed: start the game without asking the server again.
  static bool curHotfixHadDone;
  // The wait for a non-forced update was given up: start the game on the content it has.
  static bool timeoutAndNotForced;
};
