#include "levelgen/level_tuner.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "levelgen/level_files.hpp"
#include "levelgen/ordered_parallel.hpp"
#include "levelgen/play_table.hpp"

namespace levelgen {
namespace {

constexpr int kTopHard = 9;
// A candidate is looked at after every this many plays, to be dropped as soon as it plainly
// misses.
constexpr std::size_t kScreenEvery = 5;
// The least spread of rates across seeds a cell is taken to have: three survey seeds can agree
// by chance.
constexpr double kLeastSpread = 0.1;
// Standard errors a candidate's estimate may lie outside the band before it is dropped.
constexpr double kScreen = 1.0;
constexpr double kPriorTries = 3;
constexpr double kNear = 1.5;
constexpr double kRounding = 1e-9;
// A tuned level number names its seeds; beyond this they would leave the 32-bit range.
constexpr int kMostLevel = 100000;

// Kinds the search tries: every other count up to 20, then every fourth, up to one per triple.
std::vector<std::int32_t> KindSteps(std::size_t positions) {
  const auto triples = static_cast<std::int32_t>(positions / 3);
  std::vector<std::int32_t> kinds;
  for (std::int32_t k = 4; k <= triples; k += k < 20 ? 2 : 4) kinds.push_back(k);
  if (kinds.empty() || kinds.back() != triples) kinds.push_back(std::max(1, triples));
  return kinds;
}

LevelRequest Candidate(const TuneRequest& request, std::int32_t seed, std::int32_t kinds,
                       int hard) {
  LevelRequest level;
  level.layout = request.layout;
  level.curve = HardCurve(hard);
  level.seed = seed;
  level.kinds = kinds;
  return level;
}

struct Trial {
  bool rejected = false;  // its interval left the target's band before the estimate was done
  bool fellBack = false;
  LevelPlays plays;
  std::vector<std::int32_t> dealt;
};

// Plays a candidate as PlayLevel does, but stops early once its estimate, one standard error
// either side, lies wholly outside target +- tolerance: most candidates are rejected after a
// round or two. Rejecting a candidate that would have met the target only costs another try;
// a candidate that is kept is played exactly as the batch plays it, so its estimate is the one
// a batch of it reports.
Trial Try(const TuneRequest& request, const TuneTarget& target, std::int32_t seed,
          std::int32_t kinds, int hard) {
  Trial trial;
  const LevelRun run = RunLevel(Candidate(request, seed, kinds, hard));
  trial.dealt = run.kinds;
  if (run.fallback) {
    trial.fellBack = true;
    return trial;
  }
  const PlayRequest& play = request.play;
  const PlayTable table(request.layout, run.kinds,
                        play.player == PlayerModel::Greedy ? Sight::Free : play.sight);
  LevelPlays& plays = trial.plays;
  plays = LevelPlays::For(play);
  while (plays.plays < play.plays) {
    plays.Add(PlayOnce(play, table, run.seed, plays.plays));
    if (plays.plays % kScreenEvery != 0) continue;
    const double p = plays.clearRate();
    const double error =
        kScreen * std::sqrt(std::max(p * (1 - p), 0.05) / static_cast<double>(plays.plays));
    if (p + error < target.rate - request.tolerance ||
        p - error > target.rate + request.tolerance) {
      trial.rejected = true;
      break;
    }
    // The estimate itself ends where PlayLevel's does, at the end of a round.
    if (plays.plays % kPlayRound == 0 && play.untilPrecise &&
        plays.interval().HalfWidth() <= play.precision)
      break;
  }
  return trial;
}

TunedLevel Search(const TuneRequest& request, const std::vector<SurveyCell>& ladder,
                  const TuneTarget& target) {
  TunedLevel out;
  out.level = target.level;
  out.target = target.rate;
  // Each try takes the cell most likely to land a seed near the target (within kNear times the
  // tolerance): the share of this level's tries on it that did, starting from what the survey
  // makes likely (its rates across seeds taken as normal), worth kPriorTries tries. A cell that
  // keeps missing is soon left, however promising the survey made it look.
  std::vector<double> prior(ladder.size()), near(ladder.size()), tries(ladder.size());
  for (std::size_t n = 0; n < ladder.size(); ++n) {
    const double mean = ladder[n].rate;
    const double spread = ladder[n].squares / kSurveySeeds - mean * mean;
    const double sd = std::sqrt(std::max(spread, kLeastSpread * kLeastSpread));
    const auto below = [&](double x) {
      return 0.5 * std::erfc(-(x - mean) / (sd * std::sqrt(2.0)));
    };
    const double reach = kNear * request.tolerance;
    prior[n] = below(target.rate + reach) - below(target.rate - reach);
  }
  const auto chance = [&](std::size_t n) {
    return (near[n] + prior[n] * kPriorTries) / (tries[n] + kPriorTries);
  };
  const auto closest = [&] {
    std::size_t best = 0;
    double bestChance = chance(0);
    for (std::size_t n = 1; n < ladder.size(); ++n) {
      const double c = chance(n);
      if (c > bestChance) {
        best = n;
        bestChance = c;
      }
    }
    return best;
  };
  double bestDistance = std::numeric_limits<double>::infinity();
  const std::int64_t base =
      std::int64_t{request.firstSeed} + std::int64_t{target.level - 1} * kSeedsPerLevel;
  std::size_t fellBack = 0;
  for (std::size_t attempt = 0; attempt < request.attempts; ++attempt) {
    // The number of kinds changes how the triples fold onto kinds, and with it how a seed
    // plays, far from steadily: every try is a fresh seed on the most promising cell.
    const auto seed = static_cast<std::int32_t>(base + static_cast<std::int64_t>(attempt));
    const std::size_t at = closest();
    const SurveyCell& cell = ladder[at];
    Trial trial = Try(request, target, seed, cell.kinds, cell.hard);
    ++out.tried;
    if (trial.fellBack) {
      ++fellBack;
      // A cell that falls back is no place to look: a miss.
      tries[at] += 1;
      continue;
    }
    const double rate = trial.plays.clearRate();
    const double distance = std::abs(rate - target.rate);
    tries[at] += 1;
    if (distance <= kNear * request.tolerance) near[at] += 1;
    // A rate on the edge of the band meets it: 0.65 is within 0.05 of 0.6, whatever the
    // rounding of the subtraction says.
    const bool met = !trial.rejected && distance <= request.tolerance + kRounding;
    if (met || (distance < bestDistance && !out.met)) {
      bestDistance = distance;
      out.seed = seed;
      out.kinds = cell.kinds;
      out.hard = cell.hard;
      out.plays = trial.plays;
      out.dealt = std::move(trial.dealt);
    }
    if (met) {
      out.met = true;
      return out;
    }
  }
  const SurveyCell& easiest = ladder.front();
  const SurveyCell& hardest = ladder.back();
  if (target.rate < hardest.rate - request.tolerance) {
    out.why = fmt::format(
        "below what the layout deals at this skill: its hardest levels (kinds {}, hard {}) clear "
        "about {:.2f}",
        hardest.kinds, hardest.hard, hardest.rate);
  } else if (target.rate > easiest.rate + request.tolerance) {
    out.why = fmt::format(
        "above what the layout deals at this skill: its easiest levels (kinds {}, hard {}) clear "
        "about {:.2f}",
        easiest.kinds, easiest.hard, easiest.rate);
  } else {
    out.why = fmt::format(
        "no candidate of {} landed within {:.2f} of it{}; the closest cleared {:.3f}", out.tried,
        request.tolerance, fellBack > 0 ? fmt::format(" ({} fell back)", fellBack) : "",
        out.plays.clearRate());
  }
  return out;
}

double ParseRate(std::string_view text) {
  double rate = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, rate);
  if (error != std::errc{} || ptr != end || text.empty() || !(rate >= 0 && rate <= 1))
    throw LevelInputError(fmt::format("--target: '{}' is not a clear rate from 0 to 1", text));
  return rate;
}

}  // namespace

std::vector<SurveyCell> SurveyLayout(const TuneRequest& request) {
  struct Cell {
    std::int32_t kinds;
    int hard;
  };
  std::vector<Cell> cells;
  for (const auto kinds : KindSteps(request.layout.size()))
    for (int hard = 0; hard <= kTopHard; ++hard) cells.push_back({kinds, hard});
  PlayRequest play = request.play;
  play.untilPrecise = false;
  play.plays = kSurveyPlays;
  std::vector<SurveyCell> survey(cells.size());
  RunOrdered<double>(
      cells.size() * kSurveySeeds, request.jobs,
      [&](std::size_t index) {
        const Cell& cell = cells[index / kSurveySeeds];
        const auto seed = kSurveySeed + static_cast<std::int32_t>(index % kSurveySeeds);
        const LevelRun run = RunLevel(Candidate(request, seed, cell.kinds, cell.hard));
        return PlayLevel(play, request.layout, run.kinds, run.seed).clearRate();
      },
      [&](std::size_t index, double&& rate) {
        SurveyCell& at = survey[index / kSurveySeeds];
        at.kinds = cells[index / kSurveySeeds].kinds;
        at.hard = cells[index / kSurveySeeds].hard;
        at.rate += rate / kSurveySeeds;
        at.squares += rate * rate;
      });
  // Easy to hard; cells of equal rate keep the order of fewer kinds and lower levels first.
  std::stable_sort(survey.begin(), survey.end(),
                   [](const SurveyCell& a, const SurveyCell& b) { return a.rate > b.rate; });
  return survey;
}

void Tune(const TuneRequest& request, const std::function<void(TunedLevel&&)>& sink) {
  if (request.layout.size() < 3)
    throw LevelInputError("a layout of fewer than three positions has no levels to tune");
  const auto ladder = SurveyLayout(request);
  RunOrdered<TunedLevel>(
      request.targets.size(), request.jobs,
      [&](std::size_t index) { return Search(request, ladder, request.targets[index]); },
      [&](std::size_t, TunedLevel&& level) { sink(std::move(level)); });
}

std::vector<TuneTarget> ParseTargets(const std::string& targetText, std::size_t count) {
  std::vector<TuneTarget> targets;
  if (targetText.find(':') == std::string::npos) {
    if (count < 1 || count > static_cast<std::size_t>(kMostLevel))
      throw LevelInputError(fmt::format("--count must be from 1 to {}", kMostLevel));
    const double rate = ParseRate(targetText);
    for (std::size_t n = 1; n <= count; ++n) targets.push_back({static_cast<int>(n), rate});
    return targets;
  }
  std::set<int> seen;
  std::size_t start = 0;
  while (start <= targetText.size()) {
    const std::size_t comma = std::min(targetText.find(',', start), targetText.size());
    const std::string_view item = std::string_view(targetText).substr(start, comma - start);
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos)
      throw LevelInputError(fmt::format("--target: '{}' is not LEVEL:RATE", item));
    int level = 0;
    const auto* end = item.data() + colon;
    const auto [ptr, error] = std::from_chars(item.data(), end, level);
    if (error != std::errc{} || ptr != end || colon == 0 || level < 1 || level > kMostLevel)
      throw LevelInputError(fmt::format("--target: '{}' is not a level number from 1 to {}",
                                        item.substr(0, colon), kMostLevel));
    if (!seen.insert(level).second)
      throw LevelInputError(fmt::format("--target: level {} is named twice", level));
    targets.push_back({level, ParseRate(item.substr(colon + 1))});
    start = comma + 1;
  }
  return targets;
}

nlohmann::ordered_json ToJson(const TunedLevel& level) {
  nlohmann::ordered_json out;
  out["level"] = level.level;
  out["target"] = level.target;
  out["met"] = level.met;
  out["seed"] = level.seed;
  out["kinds"] = level.kinds;
  out["hard"] = level.hard;
  out["clearRate"] = level.plays.clearRate();
  const auto interval = level.plays.interval();
  out["interval"] = {interval.low, interval.high};
  out["plays"] = level.plays.plays;
  out["tried"] = level.tried;
  if (!level.met) out["why"] = level.why;
  return out;
}

}  // namespace levelgen
