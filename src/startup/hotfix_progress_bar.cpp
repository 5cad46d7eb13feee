/*
 * Draws each progress report as a status line. The constructor registers a listener that turns a
 * report into Text and Tail for line_, or clears the line when the report says the scene has
 * ended.
 */
#include "startup/hotfix_progress_bar.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "startup/hot_fix_behaviour.hpp"
#include "startup/hotfix_progress.hpp"

HotfixProgressBar::HotfixProgressBar(std::ostream& out, engine::LogStatusLine::Columns columns,
                                     engine::LogStatusLine::Clock clock)
    : line_(out, std::move(columns), std::move(clock)) {
  line_.HideWhileShown([](const engine::LogEntry& entry) {
    return entry.type == engine::LogType::Info &&
           entry.message.starts_with(HotFixBehaviour::kDownloadFrameLine);
  });
  HotfixProgress::Listen([this](const HotfixProgress& progress) {
    if (progress.ended) {
      line_.Clear();
    } else {
      line_.Show(Text(progress), Tail(progress.fraction));
    }
  });
}

// The listener captures `this`, so it must be withdrawn before line_ is destroyed; a later report
// would otherwise reach a dead object.
HotfixProgressBar::~HotfixProgressBar() { HotfixProgress::Listen({}); }

std::string HotfixProgressBar::Text(const HotfixProgress& progress) {
  if (progress.figures.empty()) return progress.status;
  if (progress.status.empty()) return progress.figures;
  return progress.status + " " + progress.figures;
}

std::string HotfixProgressBar::Tail(float fraction) {
  // Out of range or not a number, it must still fill no more cells than the bar has.
  const double done =
      std::isfinite(fraction) ? std::clamp(static_cast<double>(fraction), 0.0, 1.0) : 0.0;
  // The nudge keeps a float such as 0.42F (0.41999...) from showing as 41%.
  constexpr double kNudge = 1e-4;
  // Both figures round down from the same value: 0.42 gives floor(8.4) = 8 filled cells, 12 dots
  // and 42%. Since `done` is at most 1, `cells` stays within kBarCells and the subtraction below
  // cannot wrap.
  const auto cells = static_cast<std::size_t>(std::floor(done * kBarCells + kNudge));
  const auto percent = static_cast<int>(std::floor(done * 100.0 + kNudge));
  return fmt::format("  [{}{}] {:>3}%", std::string(cells, '#'),
                     std::string(static_cast<std::size_t>(kBarCells) - cells, '.'), percent);
}
