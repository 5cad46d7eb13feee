/*
 * Defines the tune subcommand, from its options through the search to the exit code. Parsing fills
 * a shared TuneOptions and stores an action; when that action runs, BuildTuneRequest checks the
 * values and turns them into a TuneRequest, and Tune hands back levels one at a time. Results go
 * to stdout as JSON lines while messages go to stderr, so the output can be piped into another
 * program. Levels are kept in memory only when a report is wanted, because the report is written
 * after the search ends.
 */
#include "levelgen_tune.hpp"

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "levelgen/level_files.hpp"
#include "levelgen/level_tuner.hpp"
#include "levelgen_options.hpp"
#include "levelgen_report.hpp"

namespace pilewise_cli {
namespace {

// Raw option values as CLI11 stores them, unchecked until BuildTuneRequest. The defaults are
// repeated in the help texts below, so change both together.
struct TuneOptions {
  std::string layout;
  std::string target;
  std::optional<std::int64_t> count;
  double tolerance = 0.05;
  double precision = 0.05;
  double skill = 0.9;
  std::string player = "near-best";
  std::string sight = "edges";
  std::int64_t firstSeed = 1;
  std::int64_t attempts = 500;
  std::optional<std::int64_t> jobs;
  std::string report;
};

levelgen::TuneRequest BuildTuneRequest(const TuneOptions& options) {
  levelgen::TuneRequest request;
  request.layout = levelgen::ReadLayout(options.layout);
  levelgen::CheckLayout(request.layout);
  // A colon marks the LEVEL:RATE form, where the list itself says how many levels there are, so a
  // count beside it would be ambiguous.
  if (options.count && options.target.find(':') != std::string::npos)
    throw levelgen::LevelInputError(
        "--count goes with one rate; LEVEL:RATE lists name their levels");
  // A missing count means 1. A negative one is passed on as 0, because casting -1 to size_t would
  // turn it into the largest possible count.
  request.targets = levelgen::ParseTargets(
      options.target,
      options.count.value_or(1) < 0 ? 0 : static_cast<std::size_t>(options.count.value_or(1)));
  // The negated form also refuses NaN, for which every comparison is false; writing it as
  // tolerance <= 0 || tolerance > 0.5 would let NaN through. The precision and skill checks work
  // the same way.
  if (!(options.tolerance > 0 && options.tolerance <= 0.5))
    throw levelgen::LevelInputError("--tolerance must lie above 0 and at most 0.5");
  if (!(options.precision >= 0.005 && options.precision <= 0.5))
    throw levelgen::LevelInputError("--precision must lie from 0.005 to 0.5");
  if (!(options.skill >= 0 && options.skill <= 1))
    throw levelgen::LevelInputError("--skill must lie from 0 to 1");
  // Checked while still 64 bits wide, so the narrowing cast to int32_t below cannot change the
  // value.
  if (options.firstSeed < 0 || options.firstSeed > 1000000)
    throw levelgen::LevelInputError("--first-seed must be from 0 to 1000000");
  if (options.attempts < 1 || options.attempts > levelgen::kSeedsPerLevel)
    throw levelgen::LevelInputError(
        fmt::format("--attempts must be from 1 to {}", levelgen::kSeedsPerLevel));
  request.tolerance = options.tolerance;
  request.firstSeed = static_cast<std::int32_t>(options.firstSeed);
  request.attempts = static_cast<std::size_t>(options.attempts);
  // With untilPrecise set, plays acts as a cap: a level stops at kMostAutoPlays even if its
  // interval is still wider than the precision.
  request.play.untilPrecise = true;
  request.play.plays = kMostAutoPlays;
  request.play.precision = options.precision;
  request.play.skill = options.skill;
  request.play.player = ParsePlayerModel(options.player);
  request.play.sight = ParsePlayerSight(options.sight);
  request.jobs = JobsOption(options.jobs);
  return request;
}

// Returns 0 when every target was met, 4 when the search finished with some unmet, 2 for refused
// input and 1 for any other failure. Handlers are tried in order, so the one for LevelInputError
// has to stay ahead of the general one.
int RunTune(const TuneOptions& options) {
  try {
    const auto request = BuildTuneRequest(options);
    const auto start = std::chrono::steady_clock::now();
    std::vector<levelgen::TunedLevel> levels;
    std::size_t unmet = 0;
    levelgen::Tune(request, [&](levelgen::TunedLevel&& level) {
      fmt::print("{}\n", levelgen::ToJson(level).dump());
      if (!level.met) {
        ++unmet;
        fmt::print(stderr, "pilewise levelgen tune: level {} (target {:.3f}) not met: {}\n",
                   level.level, level.target, level.why);
      }
      // The move comes last because it may empty the level, and the lines above still read it.
      if (!options.report.empty()) levels.push_back(std::move(level));
    });
    // Measured before the report is written, so the time shown covers the search alone.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fmt::print(stderr, "pilewise levelgen tune: {} of {} levels met in {:.1f} s\n",
               request.targets.size() - unmet, request.targets.size(), seconds);
    if (!options.report.empty()) {
      WriteTuneReport(options.report, options.layout, request, levels);
      fmt::print(stderr, "report: {}/index.html\n", options.report);
    }
    return unmet == 0 ? 0 : 4;
  } catch (const levelgen::LevelInputError& error) {
    fmt::print(stderr, "pilewise levelgen tune: {}\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    fmt::print(stderr, "pilewise levelgen tune: failed: {}\n", error.what());
    return 1;
  }
}

}  // namespace

CLI::App* AddLevelgenTuneCommand(CLI::App& levelgen, CommandAction& chosen) {
  auto options = std::make_shared<TuneOptions>();
  auto* command = levelgen.add_subcommand(
      "tune",
      "Find levels that meet target clear rates: searches seeds, kinds and asked difficulty and "
      "prints one JSON line per level (exit 4 when some target was not met)");
  command
      ->add_option("--layout", options->layout,
                   "Layout file: JSON list of [positionId, layer, look]")
      ->required();
  command
      ->add_option("--target", options->target,
                   "Clear rate to meet: one rate for --count levels, or LEVEL:RATE,... per level "
                   "number (1:0.9,2:0.85)")
      ->required();
  command->add_option("--count", options->count, "Levels for one target rate (default 1)");
  command->add_option("--tolerance", options->tolerance,
                      "How far a level's clear rate may lie from its target (default 0.05)");
  command->add_option("--precision", options->precision,
                      "Half-width of the 95% interval of each estimate (default 0.05)");
  command->add_option("--skill", options->skill, "Player skill from 0 to 1 (default 0.9)");
  command->add_option("--player", options->player, "near-best (default) or greedy");
  command->add_option("--sight", options->sight,
                      "What the player sees of covered tiles: free, edges (default), layer, all");
  command->add_option("--first-seed", options->firstSeed,
                      "Level n is searched on seeds from FIRST + (n - 1) * 1000 (default 1)");
  command->add_option("--attempts", options->attempts,
                      "Candidates tried per level before giving up (default 500)");
  command->add_option("--jobs", options->jobs,
                      "Threads (default: the processors); results do not depend on it");
  command->add_option("--report", options->report,
                      "Write DIR/index.html over the chosen levels, with a page per level");
  // CLI11 keeps references to the fields of options, and the stored action reads them after this
  // function has returned, so both lambdas share ownership. chosen is captured by reference and
  // must still exist when the command line is parsed.
  command->callback([&chosen, options] { chosen = [options] { return RunTune(*options); }; });
  return command;
}

}  // namespace pilewise_cli
