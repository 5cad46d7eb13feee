/*
 * Folds levels, played or not, into the statistics of a batch. Add keeps running sums and one
 * LevelFigure per played level; Summary turns them into averages on a copy, so it can be called
 * midway and Add can carry on afterwards. The rank correlations and the spread across seeds need
 * all levels at once, which is why the per-level figures are kept. Summarize runs both steps over
 * a finished list, and ToJson lays the result out with its keys in a fixed order.
 */
#include "levelgen/batch_tally.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace levelgen {
namespace {

// An empty group gives 0 instead of a division by zero, so a rate of 0 can also mean that nothing
// was counted.
double Ratio(double part, std::size_t whole) {
  return whole == 0 ? 0 : part / static_cast<double>(whole);
}

// Sorts indices instead of values so that each rank can be put back at its value's own place. For
// 0.3, 0.1, 0.3 the ranks are 2.5, 1, 2.5.
std::vector<double> Ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(values.size());
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start + 1;
    while (end < order.size() && values[order[end]] == values[order[start]]) ++end;
    // Positions start to end-1 are equal and share the mean of their ranks counted from 1: a run
    // at positions 1 and 2 gets (1 + 3 - 1) / 2 + 1 = 2.5.
    const double rank = (static_cast<double>(start + end - 1)) / 2.0 + 1.0;
    for (std::size_t k = start; k < end; ++k) ranks[order[k]] = rank;
    start = end;
  }
  return ranks;
}

void SpreadOfLevels(PlaySummary& play, const std::vector<LevelFigure>& levels) {
  if (levels.empty()) return;
  std::vector<double> rates;
  double sum = 0, halfWidths = 0;
  for (const auto& level : levels) {
    rates.push_back(level.clearRate);
    sum += level.clearRate;
    halfWidths += level.interval.HalfWidth();
  }
  const auto n = static_cast<double>(levels.size());
  play.levelMean = sum / n;
  double squares = 0;
  for (const double r : rates) squares += (r - play.levelMean) * (r - play.levelMean);
  // Divides by n - 1, the sample form, which a single level cannot supply; its deviation is set to
  // 0.
  play.levelSd = levels.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
  std::sort(rates.begin(), rates.end());
  // Needs the rates sorted. It interpolates between neighbours: with 5 levels, q = 0.025 lands at
  // 0.1, a tenth of the way from the lowest rate to the next. The cap on the upper index covers a
  // single level, where both indices are 0.
  const auto quantile = [&](double q) {
    const double at = q * (n - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const auto above = std::min(rates.size() - 1, below + 1);
    return rates[below] + (rates[above] - rates[below]) * (at - std::floor(at));
  };
  play.levelSpread = {quantile(0.025), quantile(0.975)};
  play.meanHalfWidth = halfWidths / n;
}

}  // namespace

void BatchTally::Add(const LevelRun& run) {
  ++count_;
  if (run.fallback) ++fallbacks_;
  // Only levels with a verdict enter the clearable rate, so unchecked levels do not pull it down.
  if (run.verdict) {
    ++checked_;
    if (run.verdict->result == ClearabilityCheck::Result::Clearable) ++clearable_;
  }
  // Asked levels come from the curve: the records list what a level that fell back grouped
  // as asked at 0, and the second triple of a double deal at the level it was dealt at.
  for (const auto h : run.curve) asked_ += h;
  for (const auto h : run.hards) used_ += h;
  triples_ += run.curve.size();
  // A level that fell back says nothing about what the layout deals for an asked level, so it
  // stays out of this table though its triples count in the means above.
  if (!run.fallback) {
    const auto at = [](std::int32_t h) {
      return static_cast<std::size_t>(std::clamp<std::int32_t>(h, 0, kHardLevels - 1));
    };
    // Pairs asked and dealt by position and stops at the shorter list. A triple asked at 3 and
    // dealt at 2 adds one to dealt_[3][2]; values outside the range count in the nearest end row
    // or column.
    for (std::size_t p = 0; p < std::min(run.curve.size(), run.hards.size()); ++p)
      ++dealt_[at(run.curve[p])][at(run.hards[p])];
  }
  ms_ += run.generationMs;
  // Levels without plays leave no LevelFigure, so levels_ can be shorter than count_.
  if (!run.play) return;

  const LevelPlays& plays = *run.play;
  // The first played level supplies the skill and plays shown for the whole batch; later levels do
  // not change them.
  if (!play_) {
    play_.emplace();
    play_->skill = plays.skill;
    play_->plays = plays.plays;
  }
  plays_ += plays.plays;
  cleared_ += plays.cleared;
  // Weighted by plays so that dividing by all plays is right: 100 plays leaving 2 tiles and 300
  // leaving 6 average 5, not 4.
  tilesLeft_ += plays.meanTilesLeft * static_cast<double>(plays.plays);
  const double rate = plays.clearRate();
  // A rate of 1.0 would land in bin 10, so it is held in the last bin.
  ++play_->distribution[std::min<std::size_t>(9, static_cast<std::size_t>(rate * 10.0))];

  double levelAsked = 0;
  for (const auto h : run.curve) levelAsked += h;
  const std::size_t positions = run.curve.size();
  // Levels may differ in length, so the curve grows to the longest seen and each position counts
  // its own levels as the divisor.
  if (curve_.size() < positions) curve_.resize(positions);
  for (std::size_t p = 0; p < positions; ++p) {
    CurvePosition& at = curve_[p];
    ++at.levels;
    at.asked += run.curve[p];
    if (p < run.hards.size()) at.used += run.hards[p];
  }
  // A play that ended after `done` triples reached positions 0 to done and passed those before
  // done. With endedAfter 2, 3, 5 and two positions, position 0 is reached by 10 and passed by 8,
  // position 1 reached by 8 and passed by 5.
  for (std::size_t done = 0; done < plays.endedAfter.size(); ++done) {
    const std::size_t ended = plays.endedAfter[done];
    for (std::size_t p = 0; p < positions && p <= done; ++p) {
      curve_[p].reached += ended;
      if (p < done) curve_[p].passed += ended;
    }
  }
  // The count was already raised at the top, so count_ - 1 is this level's place in the batch,
  // counting unplayed levels too.
  levels_.push_back({count_ - 1, run.seed, Ratio(levelAsked, run.curve.size()), rate,
                     plays.interval(), plays.plays, plays.meanTilesLeft});
}

BatchSummary BatchTally::Summary() const {
  BatchSummary summary;
  summary.count = count_;
  if (count_ == 0) return summary;
  summary.fallbackRate = Ratio(static_cast<double>(fallbacks_), count_);
  summary.clearableRate = Ratio(static_cast<double>(clearable_), checked_);
  summary.meanAsked = Ratio(asked_, triples_);
  summary.meanUsed = Ratio(used_, triples_);
  summary.msPerLevel = Ratio(ms_, count_);
  for (std::size_t asked = 0; asked < kHardLevels; ++asked) {
    AskedLevelDeal deal;
    deal.asked = static_cast<int>(asked);
    for (const auto n : dealt_[asked]) deal.triples += n;
    // Asked levels that never occurred are skipped, so an entry's place in the list is not its
    // level; read deal.asked for that.
    if (deal.triples == 0) continue;
    for (std::size_t used = 0; used < kHardLevels; ++used)
      deal.shares[used] = Ratio(static_cast<double>(dealt_[asked][used]), deal.triples);
    summary.deals.push_back(deal);
  }
  if (!play_) return summary;
  summary.play = play_;
  summary.play->clearRate = Ratio(static_cast<double>(cleared_), plays_);
  summary.play->meanTilesLeft = Ratio(tilesLeft_, plays_);
  // Divides by the played levels, not by count_.
  summary.play->meanPlays = Ratio(static_cast<double>(plays_), levels_.size());
  std::vector<double> asked, rates;
  for (const auto& level : levels_) {
    asked.push_back(level.asked);
    rates.push_back(level.clearRate);
  }
  summary.play->spearman = SpearmanCorrelation(asked, rates);
  SpreadOfLevels(*summary.play, levels_);
  // Has to run before the loop below, which filters levels by this list.
  for (const auto& deal : summary.deals)
    if (deal.ShareAtAsked() >= kReachableShare) summary.play->reachable.push_back(deal.asked);
  std::vector<double> reachAsked, reachRates;
  for (const auto& level : levels_) {
    // A mean asked level of 3.4 counts as level 3 for the filter, while the correlation uses the
    // unrounded 3.4.
    const auto rounded = static_cast<int>(std::lround(level.asked));
    const auto& reachable = summary.play->reachable;
    if (std::find(reachable.begin(), reachable.end(), rounded) == reachable.end()) continue;
    reachAsked.push_back(level.asked);
    reachRates.push_back(level.clearRate);
  }
  summary.play->spearmanReachable = SpearmanCorrelation(reachAsked, reachRates);
  summary.curve = curve_;
  // Only the difficulty sums are averaged; reached and passed stay counts, because clearRate()
  // divides them itself.
  for (auto& at : summary.curve) {
    at.asked = Ratio(at.asked, at.levels);
    at.used = Ratio(at.used, at.levels);
  }
  return summary;
}

BatchSummary Summarize(const std::vector<LevelRun>& runs) {
  BatchTally tally;
  for (const auto& run : runs) tally.Add(run);
  return tally.Summary();
}

std::optional<double> SpearmanCorrelation(const std::vector<double>& x,
                                          const std::vector<double>& y) {
  if (x.size() != y.size() || x.size() < 2) return std::nullopt;
  const auto rx = Ranks(x);
  const auto ry = Ranks(y);
  // Tied values share their mean rank, which leaves the sum of ranks alone, so the mean is (n + 1)
  // / 2 with or without ties.
  const double mean = (static_cast<double>(x.size()) + 1.0) / 2.0;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (rx[i] - mean) * (ry[i] - mean);
    sxx += (rx[i] - mean) * (rx[i] - mean);
    syy += (ry[i] - mean) * (ry[i] - mean);
  }
  // Ranks and their mean are multiples of one half, so a constant list gives exactly 0 here and
  // the test needs no tolerance.
  if (sxx == 0 || syy == 0) return std::nullopt;
  return sxy / std::sqrt(sxx * syy);
}

nlohmann::ordered_json ToJson(const BatchSummary& summary) {
  nlohmann::ordered_json out;
  out["count"] = summary.count;
  out["fallbackRate"] = summary.fallbackRate;
  out["clearableRate"] = summary.clearableRate;
  out["meanAskedHard"] = summary.meanAsked;
  out["meanUsedHard"] = summary.meanUsed;
  out["msPerLevel"] = summary.msPerLevel;
  // ordered_json stores its keys in a vector, so adding a key to out can invalidate this
  // reference; fill the array before the next key goes in.
  auto& deals = out["deals"] = nlohmann::ordered_json::array();
  for (const auto& deal : summary.deals) {
    deals.push_back({{"asked", deal.asked},
                     {"triples", deal.triples},
                     {"shareAtAsked", deal.ShareAtAsked()},
                     {"shares", deal.shares}});
  }
  out["warnings"] = summary.warnings;
  // Without plays the "play" and "curve" keys are absent, not null.
  if (!summary.play) return out;
  const PlaySummary& play = *summary.play;
  nlohmann::ordered_json figures;
  figures["skill"] = play.skill;
  figures["plays"] = play.plays;
  figures["meanPlays"] = play.meanPlays;
  figures["clearRate"] = play.clearRate;
  figures["meanTilesLeft"] = play.meanTilesLeft;
  figures["clearRateDistribution"] = play.distribution;
  // A missing correlation is written as null, which keeps the key in place and apart from a true
  // 0.
  figures["spearman"] = play.spearman ? nlohmann::ordered_json(*play.spearman) : nullptr;
  figures["reachableAsked"] = play.reachable;
  figures["spearmanReachable"] =
      play.spearmanReachable ? nlohmann::ordered_json(*play.spearmanReachable) : nullptr;
  figures["levels"] = {{"mean", play.levelMean},
                       {"sd", play.levelSd},
                       {"spread", {play.levelSpread.low, play.levelSpread.high}},
                       {"meanHalfWidth", play.meanHalfWidth}};
  if (play.calibration) {
    const Calibration& c = *play.calibration;
    figures["calibration"] = {{"levels", c.levels},
                              {"meanPlays", c.meanPlays},
                              {"meanReferencePlays", c.meanReferencePlays},
                              {"meanAbsoluteError", c.meanAbsoluteError}};
  }
  out["play"] = figures;
  auto& curve = out["curve"] = nlohmann::ordered_json::array();
  for (std::size_t p = 0; p < summary.curve.size(); ++p) {
    const CurvePosition& at = summary.curve[p];
    curve.push_back(
        {{"position", p}, {"asked", at.asked}, {"used", at.used}, {"clearRate", at.clearRate()}});
  }
  return out;
}

}  // namespace levelgen
