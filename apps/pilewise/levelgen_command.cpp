/*
 * Turns the `levelgen` command line into a level request and runs it, for one level or for a
 * batch. AddLevelgenCommand ties the options to a shared LevelgenOptions and, once they are
 * parsed, stores an action in `chosen`; no level is generated during parsing. That action checks
 * and converts the raw options in BuildRequest, then either passes the request to RunBatch or
 * generates one level and prints it. Bad input is reported by throwing LevelInputError, which
 * RunLevelgen turns into exit code 2; other exceptions give 1.
 */
#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands.hpp"
#include "levelgen/level_explain.hpp"
#include "levelgen/level_files.hpp"
#include "levelgen/level_picture.hpp"
#include "levelgen/level_run.hpp"
#include "levelgen_batch.hpp"
#include "levelgen_options.hpp"
#include "levelgen_tune.hpp"
#include "option_checks.hpp"

namespace pilewise_cli {
namespace {

// The options as the parser leaves them. Those with more than one form, such as `--play 200` and
// `--play auto`, stay text here and are taken apart later. The optionals keep an option that was
// not given apart from one given with its default value.
struct LevelgenOptions {
  std::string layout;
  std::optional<std::int32_t> seed;
  std::optional<std::int32_t> kinds;
  std::string curve;
  std::string hard;
  std::string refresh;
  bool json = false;
  std::string png;
  bool verify = false;
  std::string seeds;
  std::string play;
  std::optional<double> precision;
  std::string player = "near-best";
  std::string sight = "edges";
  // `sight` holds its default even when the option is absent, so this flag alone tells whether the
  // user asked for it.
  bool sightGiven = false;
  std::optional<double> skill;
  std::int64_t shuffles = 0;
  std::int64_t recalls = 0;
  std::int64_t magnets = 0;
  std::optional<std::int64_t> jobs;
  bool jsonl = false;
  std::int64_t calibrate = 0;
  bool explain = false;
  std::string report;
};

// Bounds on what one command may ask for, so that a typing slip cannot run for days.
constexpr std::int64_t kMostPlays = 100000;
// Applies to each sort of aid by itself, not to their sum.
constexpr std::int64_t kMostAids = 1000;

// The whole text has to be the number: `12x`, `+12`, a leading space and an empty text all throw,
// and so does a value that does not fit 32 bits. `what` names the option in the message.
std::int32_t ParseInt(std::string_view text, std::string_view what) {
  std::int32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || ptr != end || text.empty())
    throw levelgen::LevelInputError(fmt::format("{}: '{}' is not a whole number", what, text));
  return value;
}

// The loop runs while `start` <= size, not < size, so that an empty piece at the end is still
// looked at: `1,2,` throws for the missing number instead of passing as two kinds. An empty text
// throws too, which is why the caller skips an option that was not given.
std::vector<std::int32_t> ParseKindList(const std::string& text) {
  std::vector<std::int32_t> kinds;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma the piece reaches to the end of the text, and `start` then lands one
    // past the size, which ends the loop.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    kinds.push_back(ParseInt(std::string_view(text).substr(start, comma - start), "--refresh"));
    start = comma + 1;
  }
  return kinds;
}

// Splits at the first `..`, so `-5..-2` gives -5 and -2, while `1...3` fails on the second piece,
// `.3`. The result has first <= last, which the callers rely on when they count the values in
// between.
std::pair<std::int32_t, std::int32_t> ParseRange(const std::string& text, std::string_view what) {
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos)
    throw levelgen::LevelInputError(fmt::format("{}: '{}' is not of the form A..B", what, text));
  const auto first = ParseInt(std::string_view(text).substr(0, dots), what);
  const auto last = ParseInt(std::string_view(text).substr(dots + 2), what);
  if (last < first)
    throw levelgen::LevelInputError(fmt::format("{}: the range A..B needs A <= B", what));
  return {first, last};
}

std::pair<std::int32_t, std::int32_t> ParseSeedRange(const std::string& text) {
  const auto [first, last] = ParseRange(text, "--seeds");
  // The difference is one less than the number of levels: 1..1000000 passes with 999999, and
  // 0..1000000 is refused. It is taken in 64 bits because two 32-bit seeds can lie further apart
  // than 32 bits hold.
  if (static_cast<std::int64_t>(last) - first >= 1000000)
    throw levelgen::LevelInputError("--seeds: at most a million levels per batch");
  return {first, last};
}

// --hard H or, for batches, --hard A..B, as the range of levels asked for.
std::optional<std::pair<int, int>> ParseHard(const LevelgenOptions& options) {
  if (options.hard.empty()) return std::nullopt;
  const bool range = options.hard.find("..") != std::string::npos;
  if (range && options.seeds.empty())
    throw levelgen::LevelInputError("--hard A..B spreads a batch: it needs --seeds");
  // A single H becomes the pair H, H, so callers tell a fixed difficulty from a spread by
  // comparing the two ends.
  const auto levels =
      range ? ParseRange(options.hard, "--hard")
            : std::pair{ParseInt(options.hard, "--hard"), ParseInt(options.hard, "--hard")};
  // The lower end is never above the upper one here, so one check at each end covers the whole
  // range.
  if (levels.first < 0 || levels.second > 9)
    throw levelgen::LevelInputError("--hard must be a level from 0 to 9");
  return levels;
}

// Checks and converts what single levels and batches have in common, before any level is
// generated. Options that were not given leave the request's own defaults in place. A mixed layout
// only brings a warning and the work goes on.
levelgen::LevelRequest BuildRequest(const LevelgenOptions& options) {
  levelgen::LevelRequest request;
  request.layout = levelgen::ReadLayout(options.layout);
  levelgen::CheckLayout(request.layout);
  if (const auto mixed = levelgen::FindMixedCover(request.layout)) {
    fmt::print(
        stderr,
        "pilewise levelgen: warning: entries {} and {} overlap, one a look tile and the other "
        "a deck tile; look and deck tiles that cover each other are dealt, but the "
        "difficulty tables were made for layouts that keep them apart\n",
        mixed->first, mixed->second);
  }
  if (options.kinds) request.kinds = *options.kinds;
  if (!options.curve.empty()) request.curve = levelgen::ReadCurve(options.curve);
  if (const auto hard = ParseHard(options)) {
    // A real range such as 2..5 sets no curve here, because the difficulty then depends on the
    // level's index: RunBatch passes the range on and LevelAt picks the curve.
    if (hard->first == hard->second) request.curve = levelgen::HardCurve(hard->first);
  }
  // In a batch LevelAt replaces this seed for each level.
  if (options.seed) request.seed = *options.seed;
  if (!options.refresh.empty()) request.refresh = ParseKindList(options.refresh);
  request.verify = options.verify;
  if (!options.play.empty()) {
    levelgen::PlayRequest play;
    if (options.play == "auto") {
      play.untilPrecise = true;
      play.plays = kMostAutoPlays;
      if (options.precision) {
        // Written as a negated "inside the range" so that NaN, which fails both comparisons, is
        // refused as well. The check of --skill below has the same form for the same reason.
        if (!(*options.precision >= 0.005 && *options.precision <= 0.5))
          throw levelgen::LevelInputError("--precision must lie from 0.005 to 0.5");
        play.precision = *options.precision;
      }
    } else {
      std::int64_t plays = 0;
      const auto* end = options.play.data() + options.play.size();
      const auto [ptr, error] = std::from_chars(options.play.data(), end, plays);
      // `ptr != end` refuses trailing text, so `200x` does not pass as 200.
      if (error != std::errc{} || ptr != end || plays < 1 || plays > kMostPlays)
        throw levelgen::LevelInputError(
            fmt::format("--play must be from 1 to {} or auto", kMostPlays));
      if (options.precision) throw levelgen::LevelInputError("--precision needs --play auto");
      play.plays = static_cast<std::size_t>(plays);
    }
    play.player = ParsePlayerModel(options.player);
    play.sight = ParsePlayerSight(options.sight);
    // The stored sight is `edges` by default, so without `sightGiven` a plain `--player greedy`
    // would be refused. An explicit `--sight free` agrees with what this player sees and is let
    // through.
    if (play.player == levelgen::PlayerModel::Greedy && play.sight != Sight::Free &&
        options.sightGiven)
      throw levelgen::LevelInputError("--player greedy sees the free tiles only: no --sight");
    if (options.skill) {
      if (!(*options.skill >= 0.0 && *options.skill <= 1.0))
        throw levelgen::LevelInputError("--skill must lie from 0 to 1");
      play.skill = *options.skill;
    }
    // The range is checked on the 64-bit value, before it is narrowed to int, so a huge count
    // cannot turn into a small one.
    const auto aid = [](std::int64_t count, std::string_view what) {
      if (count < 0 || count > kMostAids)
        throw levelgen::LevelInputError(fmt::format("{} must be from 0 to {}", what, kMostAids));
      return static_cast<int>(count);
    };
    play.aids = {aid(options.shuffles, "--shuffles"), aid(options.recalls, "--recalls"),
                 aid(options.magnets, "--magnets")};
    request.play = play;
  }
  return request;
}

void PrintSummary(const levelgen::LevelRun& run, const levelgen::LevelRequest& request) {
  // A set counts the different kinds: 3 3 3 7 7 7 is six positions but two kinds.
  const std::set<std::int32_t> distinct(run.kinds.begin(), run.kinds.end());
  fmt::print("level: seed {}, {} positions, {} kinds ({})\n", run.seed, run.kinds.size(),
             distinct.size(),
             request.kinds > 0 ? fmt::format("folded onto --kinds {}", request.kinds)
                               : std::string("each triple its own id; --kinds N folds them"));
  fmt::print("fallback: {}\n", run.fallback ? "yes, no deal was found: not guaranteed" : "no");
  if (run.verdict) {
    fmt::print("verify: {}\n", ClearabilityCheck::ToString(run.verdict->result));
  } else {
    fmt::print("verify: not asked (--verify)\n");
  }
  fmt::print("the kind of each position, in the layout's order:\n");
}

// As JSON the result is a single object on stdout. Otherwise stdout carries one kind per line, in
// the layout's order, and the verdict, the play figures and the fallback notice go to stderr,
// where they do not mix with numbers read by another program.
void PrintRun(const levelgen::LevelRun& run, const levelgen::LevelRequest& request, bool json) {
  if (json) {
    fmt::print("{}\n", levelgen::ToJson(run).dump());
    return;
  }
  // A reader at a terminal gets what the bare numbers mean first; a pipe keeps only them.
  if (isatty(STDOUT_FILENO) == 1) PrintSummary(run, request);
  for (const auto kind : run.kinds) fmt::print("{}\n", kind);
  if (run.verdict) {
    fmt::print(stderr, "verify: {} ({} picks, {} positions examined)\n",
               ClearabilityCheck::ToString(run.verdict->result), run.verdict->picks.size(),
               run.verdict->states);
  }
  if (run.play) {
    fmt::print(stderr, "play: skill {:.2f}, {} plays, clear rate {:.3f}, mean tiles left {:.2f}\n",
               run.play->skill, run.play->plays, run.play->clearRate(), run.play->meanTilesLeft);
  }
  // Unfolded, each triple has its own id, so the number of different ids is also the number of
  // triples the message names.
  if (run.play && request.kinds <= 0) {
    const std::set<std::int32_t> distinct(run.kinds.begin(), run.kinds.end());
    fmt::print(stderr,
               "play: without --kinds each of the {} triples is a kind of its own, and the more "
               "kinds, the sooner the tray of seven fills with tiles that match nothing: a low "
               "clear rate then says little about the level; the game folds a level onto a few "
               "kinds (--kinds 12, say)\n",
               distinct.size());
  }
  if (run.fallback)
    fmt::print(stderr, "fallback: no deal was found; the level is not guaranteed\n");
}

unsigned Jobs(const LevelgenOptions& options) { return JobsOption(options.jobs); }

// Adds to the common request what only a batch has: the seeds, a spread of difficulties, the
// output form and the texts for the report. The checks that depend on batch options throw here,
// before the first level runs.
int RunBatch(const levelgen::LevelRequest& request, const LevelgenOptions& options) {
  LevelgenBatch batch;
  batch.request = request;
  // Set whether or not --verify was given, since the batch's summary includes the rate of
  // clearable levels.
  batch.request.verify = true;
  std::tie(batch.first, batch.last) = ParseSeedRange(options.seeds);
  // With equal ends BuildRequest has already put the one curve into the request, so no range is
  // passed on.
  if (const auto hard = ParseHard(options); hard && hard->first != hard->second)
    batch.hardRange = hard;
  batch.jobs = Jobs(options);
  batch.json = options.json;
  batch.jsonl = options.jsonl;
  batch.report = options.report;
  if (options.calibrate < 0 || options.calibrate > 100000)
    throw levelgen::LevelInputError("--calibrate must be from 0 to 100000");
  batch.calibrate = static_cast<std::size_t>(options.calibrate);
  if (!batch.report.empty() && !request.play)
    throw levelgen::LevelInputError("--report needs --play: it shows how the levels play");
  batch.title =
      fmt::format("layout {}, seeds {}", std::filesystem::path(options.layout).filename().string(),
                  options.seeds);
  if (!options.hard.empty()) batch.title += ", difficulty " + options.hard;
  // Each part begins with a space, so that the next can simply be appended. A fixed --hard is
  // included; a spread is not, because each level then has its own difficulty.
  batch.remake = " --layout " + options.layout;
  if (options.kinds) batch.remake += fmt::format(" --kinds {}", *options.kinds);
  if (!options.curve.empty()) batch.remake += " --curve " + options.curve;
  if (!options.hard.empty() && !batch.hardRange) batch.remake += " --hard " + options.hard;
  if (!options.curve.empty())
    batch.title += ", curve " + std::filesystem::path(options.curve).filename().string();
  if (options.kinds) batch.title += fmt::format(", {} kinds", *options.kinds);
  if (request.play) {
    const auto& play = *request.play;
    batch.title +=
        play.untilPrecise
            ? fmt::format(", plays until the 95% interval is within \u00b1{:.3f}", play.precision)
            : fmt::format(", {} plays", play.plays);
    batch.title += fmt::format(" at skill {:.2f} by the {} player", play.skill,
                               levelgen::ToString(play.player));
    // The greedy player sees free tiles only, so naming the stored sight, `edges` unless given,
    // would be misleading.
    if (play.player != levelgen::PlayerModel::Greedy)
      batch.title += fmt::format(" seeing {}", levelgen::ToString(play.sight));
    if (play.aids.shuffle + play.aids.recall + play.aids.magnet > 0)
      batch.title += fmt::format(" with {} shuffles, {} recalls, {} magnets", play.aids.shuffle,
                                 play.aids.recall, play.aids.magnet);
  }
  return RunLevelgenBatch(batch);
}

// Runs after parsing and returns the exit code: 0 when done, 2 for bad input, 1 for any other
// exception derived from std::exception. Batches run inside the same try block, so what their
// levels throw ends up here too.
int RunLevelgen(const LevelgenOptions& options) {
  try {
    const auto request = BuildRequest(options);
    if (!options.seeds.empty()) return RunBatch(request, options);
    const auto run = levelgen::RunLevel(request);
    if (options.explain) {
      // Explains the level just generated, from the run's kinds and seed. The seed is taken from
      // the run because the request need not name one: without --seed it is chosen from the time.
      const auto explanation =
          levelgen::ExplainLevel(*request.play, request.layout, run.kinds, run.seed);
      if (options.json) {
        auto out = levelgen::ToJson(run);
        // Added to the level's own object, so that stdout still holds one JSON value.
        out["explain"] = levelgen::ToJson(explanation);
        fmt::print("{}\n", out.dump());
      } else {
        PrintRun(run, request, false);
        fmt::print(stderr, "{}", levelgen::ToText(explanation));
      }
    } else {
      PrintRun(run, request, options.json);
    }
    // Drawn after the level is printed, so an exception while writing the picture does not lose
    // the result.
    if (!options.png.empty()) LevelPicture::WritePng(options.png, request.layout, run.kinds);
    return 0;
  } catch (const levelgen::LevelInputError& error) {
    fmt::print(stderr, "pilewise levelgen: {}\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    fmt::print(stderr, "pilewise levelgen: generation failed: {}\n", error.what());
    return 1;
  }
}

}  // namespace

// The parser keeps references to the fields of `options` and fills them after this function has
// returned. The callbacks hold copies of the shared pointer, which keep the fields alive until
// then and for the stored action. `chosen` is captured by reference and has to outlive the
// parsing.
void AddLevelgenCommand(CLI::App& app, CommandAction& chosen) {
  auto options = std::make_shared<LevelgenOptions>();
  auto* command = app.add_subcommand("levelgen", "Generate, verify and draw levels");
  // Not marked as required for the parser, since `levelgen` also has a subcommand that must work
  // without it; the callback at the end checks it instead.
  command->add_option("--layout", options->layout,
                      "Layout file: JSON list of [positionId, layer, look] (required)");
  command->add_option("--seed", options->seed, "Seed (default: time-based, as the game does)")
      ->check(WholeNumber(std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max()));
  command
      ->add_option("--kinds", options->kinds,
                   "Fold the triples onto this many kinds (0: keep triple ids)")
      ->check(WholeNumber(0, std::numeric_limits<std::int32_t>::max()));
  auto* curve = command->add_option(
      "--curve", options->curve,
      "Difficulty curve file: JSON list of [time, value, inTangent, outTangent]");
  auto* hard = command->add_option(
      "--hard", options->hard,
      "Every triple at difficulty level H (0-9); with --seeds also A..B: level n of the batch "
      "at A + n mod (B - A + 1)");
  // Both options set the request's curve, so giving the two together is refused rather than
  // letting one win.
  curve->excludes(hard);
  command->add_option(
      "--refresh", options->refresh,
      "Deal the generated level again for these kinds (comma-separated, one per position)");
  command->add_flag("--json", options->json, "Print the result as JSON");
  command->add_option("--png", options->png, "Draw the level into this PNG file")
      ->check(WritableFile());
  command->add_flag("--verify", options->verify, "Search for a way to clear the level");
  auto* seeds =
      command->add_option("--seeds", options->seeds, "Generate seeds A..B and print statistics");
  auto* play = command->add_option(
      "--play", options->play,
      "Play each level N times (or 'auto': until the clear rate's 95% interval is within "
      "--precision) with a simulated player; adds the clear rate with its interval and the mean "
      "tiles left (with --seeds: their distribution and, per curve position, the asked and used "
      "level and the clear rate)");
  command
      ->add_option("--precision", options->precision,
                   "With --play auto: the half-width of the 95% interval to reach (default 0.05)")
      ->needs(play);
  command
      ->add_option("--player", options->player,
                   "near-best (default): each pick drawn by a softmax over scored picks, its "
                   "temperature set by --skill; greedy: the strong pick with probability --skill, "
                   "else a free tile at random, seeing free tiles only")
      ->needs(play);
  // `each` runs only for a value given on the command line, not for the default, which is what
  // makes `sightGiven` reliable.
  command
      ->add_option("--sight", options->sight,
                   "What the player sees besides the free tiles: free (nothing), edges (covered "
                   "tiles whose colour shows at an edge of the picture; the default), layer (the "
                   "tiles whose covering tiles are all free), all")
      ->needs(play)
      ->each([options](const std::string&) { options->sightGiven = true; });
  command
      ->add_option("--skill", options->skill,
                   "Player skill from 0 (every pick alike) to 1 (always a best-scored pick); "
                   "default 1")
      ->needs(play);
  command
      ->add_option("--shuffles", options->shuffles,
                   "Shuffles per play: used when a pick would fill the tray, re-deals the kinds "
                   "on the board")
      ->needs(play);
  command
      ->add_option("--recalls", options->recalls,
                   "Recalls per play: used when a pick would fill the tray, puts the last picked "
                   "tile back")
      ->needs(play);
  command
      ->add_option("--magnets", options->magnets,
                   "Magnets per play: used when a pick would fill the tray, finishes the triple "
                   "of the kind with most tiles in the tray")
      ->needs(play);
  command
      ->add_option("--jobs", options->jobs,
                   "Threads for --seeds (default: the processors); results do not depend on it")
      ->needs(seeds);
  // Explaining takes the plays of one particular level, so it needs --play and cannot go with a
  // batch.
  command
      ->add_flag("--explain", options->explain,
                 "For one level with --play: the tray's fill per pick in the losing plays and the "
                 "picks that filled it, how deep each kind lies, and the clear rate seeing every "
                 "tile against seeing what --sight sees")
      ->needs(play)
      ->excludes(seeds);
  // Needs both options: the seeds tell where the held-out levels begin, and the plays are what is
  // being checked. The upper bound is checked later, in RunBatch.
  command
      ->add_option("--calibrate", options->calibrate,
                   "With --seeds and --play: estimate N held-out levels (the seeds after the "
                   "batch's) as the batch does and again with ten times the plays; the summary "
                   "gives the mean absolute error")
      ->needs(seeds)
      ->needs(play);
  command
      ->add_flag("--jsonl", options->jsonl,
                 "With --seeds: one JSON line per level, then a line {\"summary\": ...}")
      ->needs(seeds);
  command
      ->add_option(
          "--report", options->report,
          "With --seeds and --play: write DIR/index.html (figures, a plot of clear rate "
          "against asked difficulty, pictures of the hardest and easiest level, summary.json)")
      ->needs(seeds)
      ->needs(play);
  // Added before the callback is set, because the callback has to ask whether this subcommand was
  // the one used.
  auto* tune = AddLevelgenTuneCommand(*command, chosen);
  command->callback([&chosen, options, tune] {
    // With the subcommand in use, `chosen` is left as it is and --layout is not asked for here.
    if (tune->parsed()) return;
    if (options->layout.empty()) throw CLI::RequiredError("--layout");
    // Only stores the work. The copied shared pointer lets the action read the options when it is
    // called later.
    chosen = [options] { return RunLevelgen(*options); };
  });
}

}  // namespace pilewise_cli
