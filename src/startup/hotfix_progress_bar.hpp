#pragma once

#include <ostream>
#include <string>

#include "platform/engine/log_status_line.hpp"

struct HotfixProgress;

// While it lives, the "Hotfix" scene's progress is a one-line bar at the foot of the log's echo
// on `out` (a terminal): "status figures  [#####.........]  42%". The info lines a download
// writes every frame are left out of the echo while the bar is up (they would scroll the
// terminal for nothing; the log's listeners still get them). The bar goes when the scene ends,
// and is erased when this goes.
class HotfixProgressBar {
 public:
  static constexpr int kBarCells = 20;

  explicit HotfixProgressBar(
      std::ostream& out,
      engine::LogStatusLine::Columns columns = engine::LogStatusLine::StderrColumns,
      engine::LogStatusLine::Clock clock = std::chrono::steady_clock::now);
  ~HotfixProgressBar();
  HotfixProgressBar(const HotfixProgressBar&) = delete;
  HotfixProgressBar& operator=(const HotfixProgressBar&) = delete;

  // The status text and, after a space, the figures.
  static std::string Text(const HotfixProgress& progress);
  // "  [#####.........]  42%": the bar's cells and the whole percent, both rounded down.
  static std::string Tail(float fraction);

 private:
  engine::LogStatusLine line_;
};
