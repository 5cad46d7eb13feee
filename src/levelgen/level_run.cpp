/*
 * Makes one level from a request and plays it to estimate how hard it is. RunLevel checks the
 * request and hands it to Generate, which fixes the seed, produces the kinds and then, when asked,
 * verifies and plays them. PlayLevel repeats PlayOnce on one shared PlayTable and gathers the
 * outcomes in a LevelPlays. Generation and the play seeds both start from the level seed, which is
 * why Generate settles it before anything else is drawn.
 */
#include "levelgen/level_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "levelgen/level_files.hpp"
#include "levelgen/near_best_player.hpp"
#include "levelgen/play_table.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace levelgen {
namespace {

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
  // The refresh runs after OnRandom on the same generator and its result replaces the first kinds,
  // so the check and the plays below judge the refreshed level.
  if (request.refresh) {
    std::vector<std::int32_t> cards = *request.refresh;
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
  if (request.play) run.play = PlayLevel(*request.play, request.layout, run.kinds, run.seed);
  return run;
}

}  // namespace

engine::AnimationCurve HardCurve(int hard) {
  // Half a level up, so that truncation after scaling lands on the level itself.
  return engine::AnimationCurve::Constant(std::min(1.0F, (static_cast<float>(hard) + 0.5F) / 9.0F));
}

// A fresh player and a seed made from the level seed and the play number alone let a play be
// repeated by itself. firstPlay shifts the numbering: with firstPlay 100, play 5 takes the seed of
// play 105.
PlayOutcome PlayOnce(const PlayRequest& request, const PlayTable& table, std::int32_t levelSeed,
                     std::size_t play, std::vector<PlayMove>* moves) {
  const auto seed = SimulatedPlayer::PlaySeed(levelSeed, request.firstPlay + play);
  if (request.player == PlayerModel::Greedy)
    return SimulatedPlayer(request.skill, request.aids).Play(table, seed, moves);
  return NearBestPlayer(request.skill, request.aids).Play(table, seed, moves);
}

LevelPlays PlayLevel(const PlayRequest& request, const engine::Vector3IntList& layout,
                     const std::vector<std::int32_t>& kinds, std::int32_t levelSeed) {
  const PlayTable table(layout, kinds,
                        request.player == PlayerModel::Greedy ? Sight::Free : request.sight);
  LevelPlays plays = LevelPlays::For(request);
  // The cap comes first, so no run exceeds request.plays. The precision is tested only after whole
  // rounds of kPlayRound plays, and not before the first play, when there is no rate to judge.
  const auto done = [&] {
    if (plays.plays >= request.plays) return true;
    if (!request.untilPrecise || plays.plays % kPlayRound != 0 || plays.plays == 0) return false;
    return WilsonInterval(plays.cleared, plays.plays).HalfWidth() <= request.precision;
  };
  while (!done()) {
    plays.Add(PlayOnce(request, table, levelSeed, plays.plays));
  }
  return plays;
}

LevelPlays LevelPlays::For(const PlayRequest& request) {
  LevelPlays plays;
  plays.skill = request.skill;
  plays.player = request.player;
  plays.sight = request.player == PlayerModel::Greedy ? Sight::Free : request.sight;
  plays.aids = request.aids;
  return plays;
}

// endedAfter[n] counts the plays that ended with n triples cleared, and grows when a play gets
// further than those before: on an empty list, a play ending after 3 triples makes it 0 0 0 1.
void LevelPlays::Add(const PlayOutcome& outcome) {
  ++plays;
  if (outcome.cleared) ++cleared;
  tilesLeftTotal += outcome.tilesLeft;
  meanTilesLeft = static_cast<double>(tilesLeftTotal) / static_cast<double>(plays);
  if (endedAfter.size() <= outcome.triplesCleared) endedAfter.resize(outcome.triplesCleared + 1);
  ++endedAfter[outcome.triplesCleared];
}

std::string_view ToString(Sight sight) {
  switch (sight) {
    case Sight::Free:
      return "free";
    case Sight::Edges:
      return "edges";
    case Sight::Layer:
      return "layer";
    case Sight::All:
      return "all";
  }
  return "free";
}

std::string_view ToString(PlayerModel player) {
  return player == PlayerModel::Greedy ? "greedy" : "near-best";
}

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
  out["player"] = ToString(plays.player);
  out["sight"] = ToString(plays.sight);
  out["skill"] = plays.skill;
  out["plays"] = plays.plays;
  out["clearRate"] = plays.clearRate();
  const auto interval = plays.interval();
  // Two plain numbers in braces become a JSON array, [low, high], while the key and value pairs
  // further down become an object.
  out["interval"] = {interval.low, interval.high};
  out["meanTilesLeft"] = plays.meanTilesLeft;
  const PlayAids& aids = plays.aids;
  if (aids.shuffle > 0 || aids.recall > 0 || aids.magnet > 0)
    out["aids"] = {{"shuffle", aids.shuffle}, {"recall", aids.recall}, {"magnet", aids.magnet}};
  return out;
}

// The verify and play members are left out unless they were asked for. generationMs is not
// written, so the time taken cannot make two outputs for the same seed differ.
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
