#include "levelgen/level_run.hpp"

#include <fmt/format.h>

#include <chrono>

#include "levelgen/level_files.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace levelgen {

LevelRun RunLevel(const LevelRequest& request) {
  if (request.refresh && request.refresh->size() != request.layout.size()) {
    throw LevelInputError(fmt::format("--refresh gives {} kinds for {} positions",
                                      request.refresh->size(), request.layout.size()));
  }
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
    run.kinds = generator.OnRefresh(cards);
  }
  run.generationMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.fallback = generator.FellBack();
  run.hards = generator.RecordHards;
  run.offsetHards = generator.RecordOffsetHard;
  if (request.verify)
    run.verdict = ClearabilityCheck(request.verifyBudget).Check(request.layout, run.kinds);
  return run;
}

BatchSummary Summarize(const std::vector<LevelRun>& runs) {
  BatchSummary summary;
  summary.count = runs.size();
  if (runs.empty()) return summary;
  std::size_t fallbacks = 0, checked = 0, clearable = 0, triples = 0;
  double asked = 0, used = 0, ms = 0;
  for (const auto& run : runs) {
    if (run.fallback) ++fallbacks;
    if (run.verdict) {
      ++checked;
      if (run.verdict->result == ClearabilityCheck::Result::Clearable) ++clearable;
    }
    for (const auto h : run.offsetHards) asked += h;
    for (const auto h : run.hards) used += h;
    triples += run.hards.size();
    ms += run.generationMs;
  }
  const auto n = static_cast<double>(runs.size());
  summary.fallbackRate = static_cast<double>(fallbacks) / n;
  summary.clearableRate =
      checked == 0 ? 0 : static_cast<double>(clearable) / static_cast<double>(checked);
  summary.meanAsked = triples == 0 ? 0 : asked / static_cast<double>(triples);
  summary.meanUsed = triples == 0 ? 0 : used / static_cast<double>(triples);
  summary.msPerLevel = ms / n;
  return summary;
}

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
  return out;
}

nlohmann::ordered_json ToJson(const BatchSummary& summary) {
  nlohmann::ordered_json out;
  out["count"] = summary.count;
  out["fallbackRate"] = summary.fallbackRate;
  out["clearableRate"] = summary.clearableRate;
  out["meanAskedHard"] = summary.meanAsked;
  out["meanUsedHard"] = summary.meanUsed;
  out["msPerLevel"] = summary.msPerLevel;
  return out;
}

}  // namespace levelgen
