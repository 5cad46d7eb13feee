/*
 * Runs the level generator for one request and collects its kinds, records, verdict and play
 * statistics in a LevelRun, which ToJson turns into ordered JSON. RunLevel first checks the
 * refresh list and then calls Generate, which seeds the generator, deals the kinds and times that
 * work. The optional clearability check and the optional plays come afterwards and both use the
 * final kinds.
 */
#include "levelgen/level_run.hpp"

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

#include "levelgen/level_files.hpp"
#include "levelgen/play_table.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace levelgen {
namespace {

LevelPlays Play(const PlayRequest& request, const engine::Vector3IntList& layout,
                const LevelRun& run) {
  const SimulatedPlayer player(request.skill, request.aids);
  // The table is const and built once, so every play starts from the same opening; only the seed
  // derived from run.seed and n differs.
  const PlayTable table(layout, run.kinds);
  LevelPlays plays;
  plays.skill = request.skill;
  plays.aids = request.aids;
  plays.plays = request.plays;
  std::size_t tilesLeft = 0;
  for (std::size_t n = 0; n < request.plays; ++n) {
    const auto outcome = player.Play(table, SimulatedPlayer::PlaySeed(run.seed, n));
    if (outcome.cleared) ++plays.cleared;
    tilesLeft += outcome.tilesLeft;
    // Grows on demand, with zeros for skipped counts: a first play that ends after 4 triples makes
    // 5 entries, and only endedAfter[4] becomes 1.
    if (plays.endedAfter.size() <= outcome.triplesCleared)
      plays.endedAfter.resize(outcome.triplesCleared + 1);
    ++plays.endedAfter[outcome.triplesCleared];
  }
  // Without plays the mean keeps its default of 0, which avoids dividing by zero.
  if (request.plays > 0)
    plays.meanTilesLeft = static_cast<double>(tilesLeft) / static_cast<double>(request.plays);
  return plays;
}

LevelRun Generate(const LevelRequest& request) {
  StrictGenerateNew generator(request.layout, request.curve ? &*request.curve : nullptr);
  generator.M14(request.kinds);
  // Read the time-based seed once, so that the run reports the seed it was made with.
  generator.Seed(request.seed);
  LevelRun run;
  run.seed = generator.Seed();
  generator.Seed(run.seed);

  const auto start = std::chrono::steady_clock::now();
  run.kinds = generator.OnRandom();
  if (request.refresh) {
    std::vector<std::int32_t> cards = *request.refresh;
    // The second deal replaces the kinds of the first. It works on a local copy, so the request's
    // own list stays as it was.
    run.kinds = generator.OnRefresh(cards);
  }
  run.generationMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.fallback = generator.FellBack();
  run.hards = generator.RecordHards;
  run.offsetHards = generator.RecordOffsetHard;
  run.curve = generator.HardCurve;
  if (request.verify)
    run.verdict = ClearabilityCheck(request.verifyBudget).Check(request.layout, run.kinds);
  if (request.play) run.play = Play(*request.play, request.layout, run);
  return run;
}

}  // namespace

LevelRun RunLevel(const LevelRequest& request) {
  if (request.refresh && request.refresh->size() != request.layout.size()) {
    throw LevelInputError(fmt::format("--refresh gives {} kinds for {} positions",
                                      request.refresh->size(), request.layout.size()));
  }
  try {
    return Generate(request);
  } catch (const std::length_error& error) {
    // The generator's bounds on layouts: the layout is too large, not the generation broken.
    throw LevelInputError(error.what());
  }
}

nlohmann::ordered_json ToJson(const LevelPlays& plays) {
  nlohmann::ordered_json out;
  out["skill"] = plays.skill;
  out["plays"] = plays.plays;
  out["clearRate"] = plays.clearRate();
  out["meanTilesLeft"] = plays.meanTilesLeft;
  const PlayAids& aids = plays.aids;
  // The aids appear only when at least one count is above zero, and then all three are written.
  if (aids.shuffle > 0 || aids.recall > 0 || aids.magnet > 0)
    out["aids"] = {{"shuffle", aids.shuffle}, {"recall", aids.recall}, {"magnet", aids.magnet}};
  return out;
}

// The keys verify and play are present only when that step was requested. The curve and the
// generation time stay in the struct and are not written.
nlohmann::ordered_json ToJson(const LevelRun& run) {
  nlohmann::ordered_json out;
  out["seed"] = run.seed;
  out["kinds"] = run.kinds;
  out["fallback"] = run.fallback;
  out["hards"] = run.hards;
  out["offsetHards"] = run.offsetHards;
  if (run.verdict) {
    out["verify"] = {{"result", ClearabilityCheck::ToString(run.verdict->result)},
                     {"picks", run.verdict->picks}};
  }
  if (run.play) out["play"] = ToJson(*run.play);
  return out;
}

}  // namespace levelgen
