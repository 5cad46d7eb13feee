/*
 * Runs a range of seeds as one batch. LevelAt derives the request for each index, and the finished
 * runs go into one tally, from which the summary, the warnings and the optional report are made.
 * JSON lines per level go out as the runs arrive, while the summary waits until the tally is
 * complete. Calibration runs further levels of its own and fills a field of that summary, so it
 * has to come before the summary is printed or reported. Results go to stdout; the progress bar,
 * the warnings and the report's path go to stderr, so that stdout can be piped.
 */
#include "levelgen_batch.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "levelgen/batch_tally.hpp"
#include "levelgen/deal_reach.hpp"
#include "levelgen/level_batch.hpp"
#include "levelgen/ordered_parallel.hpp"
#include "levelgen_report.hpp"

namespace pilewise_cli {
namespace {

// A bar on stderr, drawn only when stderr is a terminal, and redrawn at most ten times a
// second so that it costs nothing beside the levels.
class ProgressBar {
 public:
  explicit ProgressBar(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}

  // `done` must not exceed the total: the width of the unfilled part is an unsigned subtraction
  // and would wrap.
  void Update(std::size_t done) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // The last update gets past the time limit, because the bar has to end full and its line end
    // is printed only then.
    if (done != total_ && now - drawn_ < std::chrono::milliseconds(100)) return;
    drawn_ = now;
    constexpr std::size_t kWidth = 40;
    // 25 of 100 levels give 25 * 40 / 100 = 10 filled cells and 30 dots. A total of zero counts as
    // full, which also avoids dividing by it.
    const std::size_t filled = total_ == 0 ? kWidth : done * kWidth / total_;
    fmt::print(stderr, "\r[{}{}] {}/{} levels", std::string(filled, '#'),
               std::string(kWidth - filled, '.'), done, total_);
    if (done == total_) fmt::print(stderr, "\n");
    std::fflush(stderr);
  }

 private:
  std::size_t total_;
  bool shown_;
  std::chrono::steady_clock::time_point drawn_{};
};

void PrintPlain(const levelgen::BatchSummary& summary) {
  fmt::print("count {}\nfallback rate {:.3f}\nclearable rate {:.3f}\n", summary.count,
             summary.fallbackRate, summary.clearableRate);
  fmt::print("mean difficulty asked {:.3f} used {:.3f}\ntime per level {:.3f} ms\n",
             summary.meanAsked, summary.meanUsed, summary.msPerLevel);
  fmt::print("asked level: share of its triples dealt at it\n");
  for (const auto& deal : summary.deals)
    fmt::print("{} {:.3f} of {}\n", deal.asked, deal.ShareAtAsked(), deal.triples);
  // Everything below needs plays, the table per position included, since its rows end in a clear
  // rate.
  if (!summary.play) return;
  const auto& play = *summary.play;
  fmt::print("play skill {:.2f} plays {:.1f} per level clear rate {:.3f} mean tiles left {:.2f}\n",
             play.skill, play.meanPlays, play.clearRate, play.meanTilesLeft);
  fmt::print("levels by clear rate (tenths, 0-0.1 first) {}\n", fmt::join(play.distribution, " "));
  const auto figure = [](const std::optional<double>& value) {
    return value ? fmt::format("{:.3f}", *value) : std::string("none");
  };
  fmt::print("rank correlation of asked difficulty and clear rate {}\n", figure(play.spearman));
  fmt::print("rank correlation over the reachable asked levels {} {}\n",
             fmt::join(play.reachable, ","), figure(play.spearmanReachable));
  fmt::print(
      "levels' clear rate mean {:.3f} sd {:.3f}, 95% of levels {:.3f}..{:.3f}; one level's 95% "
      "interval +-{:.3f} on average\n",
      play.levelMean, play.levelSd, play.levelSpread.low, play.levelSpread.high,
      play.meanHalfWidth);
  if (play.calibration) {
    const auto& c = *play.calibration;
    fmt::print(
        "calibration: {} held-out levels, {:.1f} plays each against {:.1f}, mean absolute "
        "error {:.4f}\n",
        c.levels, c.meanPlays, c.meanReferencePlays, c.meanAbsoluteError);
  }
  fmt::print("position asked used clear rate\n");
  for (std::size_t p = 0; p < summary.curve.size(); ++p) {
    const auto& at = summary.curve[p];
    fmt::print("{} {:.2f} {:.2f} {:.3f}\n", p, at.asked, at.used, at.clearRate());
  }
}

// The levels after the batch's seeds, estimated as the batch estimates its levels and then
// played again with ten times the plays (other plays than the estimate's), so that the error
// of an estimate is measured against a far more precise one on levels nothing was tuned on.
levelgen::Calibration Calibrate(const LevelgenBatch& batch) {
  struct Pair {
    std::size_t plays = 0, referencePlays = 0;
    double error = 0;
  };
  const levelgen::PlayRequest& play = *batch.request.play;
  levelgen::Calibration calibration;
  levelgen::RunOrdered<Pair>(
      batch.calibrate, batch.jobs,
      [&](std::size_t index) {
        // LevelAt repeats the batch's spread of difficulties from its start; only the seed then
        // moves past the batch. After seeds 1..100, index 0 gets seed 101.
        levelgen::LevelRequest request = LevelAt(batch, index);
        request.seed = static_cast<std::int32_t>(batch.last + 1 + static_cast<std::int64_t>(index));
        // Only clear rates are compared here, so the search for a way to clear the level is left
        // out.
        request.verify = false;
        const auto run = levelgen::RunLevel(request);
        levelgen::PlayRequest reference = play;
        // A fixed count replaces the stopping rule. It comes from the run, not the request, as the
        // plays made may differ from level to level: an estimate of 200 plays is checked with
        // 2000, numbered from firstPlay + 200.
        reference.untilPrecise = false;
        reference.plays = 10 * run.play->plays;
        reference.firstPlay = play.firstPlay + run.play->plays;
        const auto precise = levelgen::PlayLevel(reference, request.layout, run.kinds, run.seed);
        return Pair{run.play->plays, precise.plays,
                    std::abs(run.play->clearRate() - precise.clearRate())};
      },
      [&](std::size_t, Pair&& pair) {
        // These sums are updated without a lock, so this callback relies on not being called
        // concurrently.
        ++calibration.levels;
        calibration.meanPlays += static_cast<double>(pair.plays);
        calibration.meanReferencePlays += static_cast<double>(pair.referencePlays);
        calibration.meanAbsoluteError += pair.error;
      });
  // The sums become means here. The caller asks for at least one level, which keeps `n` above
  // zero.
  const auto n = static_cast<double>(calibration.levels);
  calibration.meanPlays /= n;
  calibration.meanReferencePlays /= n;
  calibration.meanAbsoluteError /= n;
  return calibration;
}

}  // namespace

levelgen::LevelRequest LevelAt(const LevelgenBatch& batch, std::size_t index) {
  levelgen::LevelRequest request = batch.request;
  request.seed = static_cast<std::int32_t>(batch.first + static_cast<std::int64_t>(index));
  // With a range of 2..5, index 6 gives 2 + 6 % 4 = difficulty 4. The curve set here replaces the
  // one in the batch's request.
  if (batch.hardRange) {
    const auto [low, high] = *batch.hardRange;
    request.curve = levelgen::HardCurve(
        low + static_cast<int>(index % static_cast<std::size_t>(high - low + 1)));
  }
  return request;
}

int RunLevelgenBatch(const LevelgenBatch& batch) {
  // Widened before subtracting, since the ends of a 32-bit range can lie further apart than 32
  // bits hold. Seeds -5..4 make 10 levels.
  const auto count =
      static_cast<std::size_t>(static_cast<std::int64_t>(batch.last) - batch.first + 1);
  levelgen::BatchTally tally;
  ProgressBar progress(count);
  levelgen::RunLevels(
      count, batch.jobs, [&batch](std::size_t index) { return LevelAt(batch, index); },
      [&](std::size_t index, levelgen::LevelRun&& run) {
        if (batch.jsonl) fmt::print("{}\n", levelgen::ToJson(run).dump());
        tally.Add(run);
        // The index serves as the count of finished levels, which holds only while runs arrive in
        // index order.
        progress.Update(index + 1);
      });
  auto summary = tally.Summary();
  summary.warnings = levelgen::DealWarnings(summary.deals, levelgen::ReachOf(batch.request.layout));
  // JSON output carries the warnings in its summary.
  if (!batch.json && !batch.jsonl) {
    for (const auto& warning : summary.warnings)
      fmt::print(stderr, "pilewise levelgen: warning: {}\n", warning);
  }
  if (batch.calibrate > 0 && summary.play) summary.play->calibration = Calibrate(batch);
  // --jsonl wins when --json is given too: the summary then comes as the last line, after those of
  // the levels.
  if (batch.jsonl) {
    nlohmann::ordered_json line;
    line["summary"] = levelgen::ToJson(summary);
    fmt::print("{}\n", line.dump());
  } else if (batch.json) {
    fmt::print("{}\n", levelgen::ToJson(summary).dump());
  } else {
    PrintPlain(summary);
  }
  if (!batch.report.empty()) {
    WriteLevelgenReport(batch, summary, tally.Levels());
    fmt::print(stderr, "report: {}/index.html\n", batch.report);
  }
  return 0;
}

}  // namespace pilewise_cli
