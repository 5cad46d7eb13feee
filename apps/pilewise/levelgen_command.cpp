#include <fmt/format.h>

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "levelgen/level_files.hpp"
#include "levelgen/level_picture.hpp"
#include "levelgen/level_run.hpp"

namespace pilewise_cli {
namespace {

struct LevelgenOptions {
  std::string layout;
  std::optional<std::int32_t> seed;
  std::optional<std::int32_t> kinds;
  std::string curve;
  std::optional<int> hard;
  std::string refresh;
  bool json = false;
  std::string png;
  bool verify = false;
  std::string seeds;
};

std::int32_t ParseInt(std::string_view text, std::string_view what) {
  std::int32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || ptr != end || text.empty())
    throw levelgen::LevelInputError(fmt::format("{}: '{}' is not a whole number", what, text));
  return value;
}

std::vector<std::int32_t> ParseKindList(const std::string& text) {
  std::vector<std::int32_t> kinds;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    kinds.push_back(ParseInt(std::string_view(text).substr(start, comma - start), "--refresh"));
    start = comma + 1;
  }
  return kinds;
}

std::pair<std::int32_t, std::int32_t> ParseSeedRange(const std::string& text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos)
    throw levelgen::LevelInputError(fmt::format("--seeds: '{}' is not of the form A..B", text));
  const auto first = ParseInt(std::string_view(text).substr(0, dots), "--seeds");
  const auto last = ParseInt(std::string_view(text).substr(dots + 2), "--seeds");
  if (last < first) throw levelgen::LevelInputError("--seeds: the range A..B needs A <= B");
  if (static_cast<std::int64_t>(last) - first >= 1000000)
    throw levelgen::LevelInputError("--seeds: at most a million levels per batch");
  return {first, last};
}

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
  if (options.kinds) {
    if (*options.kinds < 0) throw levelgen::LevelInputError("--kinds must not be negative");
    request.kinds = *options.kinds;
  }
  if (!options.curve.empty()) request.curve = levelgen::ReadCurve(options.curve);
  if (options.hard) {
    if (*options.hard < 0 || *options.hard > 9)
      throw levelgen::LevelInputError("--hard must be a level from 0 to 9");
    // Half a level up, so that truncation after scaling lands on the level itself.
    request.curve = engine::AnimationCurve::Constant(
        std::min(1.0F, (static_cast<float>(*options.hard) + 0.5F) / 9.0F));
  }
  if (options.seed) request.seed = *options.seed;
  if (!options.refresh.empty()) request.refresh = ParseKindList(options.refresh);
  request.verify = options.verify;
  return request;
}

void PrintRun(const levelgen::LevelRun& run, bool json) {
  if (json) {
    fmt::print("{}\n", levelgen::ToJson(run).dump());
    return;
  }
  for (const auto kind : run.kinds) fmt::print("{}\n", kind);
  if (run.verdict) {
    fmt::print(stderr, "verify: {} ({} picks, {} positions examined)\n",
               ClearabilityCheck::ToString(run.verdict->result), run.verdict->picks.size(),
               run.verdict->states);
  }
  if (run.fallback)
    fmt::print(stderr, "fallback: no deal was found; the level is not guaranteed\n");
}

int RunBatch(levelgen::LevelRequest request, const std::string& range, bool json) {
  const auto [first, last] = ParseSeedRange(range);
  request.verify = true;
  std::vector<levelgen::LevelRun> runs;
  for (std::int64_t seed = first; seed <= last; ++seed) {
    request.seed = static_cast<std::int32_t>(seed);
    runs.push_back(levelgen::RunLevel(request));
  }
  const auto summary = levelgen::Summarize(runs);
  if (json) {
    fmt::print("{}\n", levelgen::ToJson(summary).dump());
    return 0;
  }
  fmt::print("count {}\nfallback rate {:.3f}\nclearable rate {:.3f}\n", summary.count,
             summary.fallbackRate, summary.clearableRate);
  fmt::print("mean difficulty asked {:.3f} used {:.3f}\ntime per level {:.3f} ms\n",
             summary.meanAsked, summary.meanUsed, summary.msPerLevel);
  return 0;
}

int RunLevelgen(const LevelgenOptions& options) {
  try {
    const auto request = BuildRequest(options);
    if (!options.seeds.empty()) return RunBatch(request, options.seeds, options.json);
    const auto run = levelgen::RunLevel(request);
    PrintRun(run, options.json);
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

void AddLevelgenCommand(CLI::App& app, CommandAction& chosen) {
  auto options = std::make_shared<LevelgenOptions>();
  auto* command = app.add_subcommand("levelgen", "Generate, verify and draw levels");
  command
      ->add_option("--layout", options->layout,
                   "Layout file: JSON list of [positionId, layer, look]")
      ->required();
  command->add_option("--seed", options->seed, "Seed (default: time-based, as the game does)");
  command->add_option("--kinds", options->kinds,
                      "Fold the triples onto this many kinds (0: keep triple ids)");
  auto* curve = command->add_option(
      "--curve", options->curve,
      "Difficulty curve file: JSON list of [time, value, inTangent, outTangent]");
  auto* hard =
      command->add_option("--hard", options->hard, "Every triple at difficulty level H (0-9)");
  curve->excludes(hard);
  command->add_option(
      "--refresh", options->refresh,
      "Deal the generated level again for these kinds (comma-separated, one per position)");
  command->add_flag("--json", options->json, "Print the result as JSON");
  command->add_option("--png", options->png, "Draw the level into this PNG file");
  command->add_flag("--verify", options->verify, "Search for a way to clear the level");
  command->add_option("--seeds", options->seeds, "Generate seeds A..B and print statistics");
  command->callback([&chosen, options] { chosen = [options] { return RunLevelgen(*options); }; });
}

}  // namespace pilewise_cli
