/*
 * Works out why a level is won or lost by playing it again. ExplainLevel first lets PlayLevel
 * settle how many plays there are, then repeats those plays by index through PlayOnce, this time
 * with their moves recorded, and sums the tray fill of the lost ones. The repetition relies on
 * PlayOnce deriving its seed from the level seed and the play index, so both passes must use the
 * same request, seed and sight. ToJson and ToText only format the finished result.
 */
#include "levelgen/level_explain.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>

#include "levelgen/play_table.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace levelgen {
namespace {

std::vector<LevelExplanation::KindDepth> KindDepths(const engine::Vector3IntList& layout,
                                                    const std::vector<std::int32_t>& kinds) {
  std::map<std::int32_t, LevelExplanation::KindDepth> byKind;
  if (layout.size() < 3) return {};
  StrictGenerateNew generator(layout, nullptr);
  generator.Init();
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const int depth = 1 + static_cast<int>(generator.L_Nodes[i]->Presets.size());
    auto& at = byKind[kinds[i]];
    at.kind = kinds[i];
    ++at.tiles;
    // meanDepth holds the sum of the depths until the division below: depths 1, 2 and 6 add up to
    // 9, and three tiles make the mean 3, with 6 as the deepest.
    at.meanDepth += depth;
    at.deepest = std::max(at.deepest, depth);
  }
  std::vector<LevelExplanation::KindDepth> out;
  for (auto& [kind, at] : byKind) {
    at.meanDepth /= static_cast<double>(at.tiles);
    out.push_back(at);
  }
  // The map hands the kinds over in ascending order and the sort is stable, so kinds of equal mean
  // depth stay in number order.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.meanDepth > b.meanDepth; });
  return out;
}

LevelExplanation::Loss FollowLoss(std::size_t play, const std::vector<std::int32_t>& kinds,
                                  const std::vector<PlayMove>& moves) {
  LevelExplanation::Loss loss;
  loss.play = play;
  PlayReplay replay(kinds);
  // Every move is applied, since the tray depends on the whole sequence, but only picks add an
  // entry to fill; filledBy is the tray after the last move.
  for (const auto& move : moves) {
    replay.Apply(move);
    if (move.type == PlayMove::Type::Pick)
      loss.fill.push_back(static_cast<int>(replay.Tray().size()));
  }
  loss.filledBy = replay.Tray();
  return loss;
}

}  // namespace

LevelExplanation ExplainLevel(const PlayRequest& request, const engine::Vector3IntList& layout,
                              const std::vector<std::int32_t>& kinds, std::int32_t levelSeed) {
  LevelExplanation out;
  out.plays = PlayLevel(request, layout, kinds, levelSeed);
  out.sight = out.plays.sight;
  out.kinds = KindDepths(layout, kinds);

  const PlayTable table(layout, kinds, out.sight);
  std::vector<double> fillSum;
  std::vector<std::size_t> fillCount;
  std::vector<PlayMove> moves;
  for (std::size_t n = 0; n < out.plays.plays; ++n) {
    moves.clear();
    const auto outcome = PlayOnce(request, table, levelSeed, n, &moves);
    if (outcome.cleared) {
      if (!out.winning) out.winning = moves;
      continue;
    }
    if (!out.losing) out.losing = moves;
    auto loss = FollowLoss(n, kinds, moves);
    // Losing plays differ in length, so the sums grow to the longest and each pick has its own
    // count. With fills 1 2 3 and 1 2, the third mean is 3 / 1, not 3 / 2.
    if (fillSum.size() < loss.fill.size()) {
      fillSum.resize(loss.fill.size());
      fillCount.resize(loss.fill.size());
    }
    for (std::size_t k = 0; k < loss.fill.size(); ++k) {
      fillSum[k] += loss.fill[k];
      ++fillCount[k];
    }
    // Moved away only after its fill has been summed; losses beyond the shown ones still count in
    // the means.
    if (out.losses.size() < kShownLosses) out.losses.push_back(std::move(loss));
  }
  for (std::size_t k = 0; k < fillSum.size(); ++k)
    out.meanFill.push_back(fillSum[k] / static_cast<double>(fillCount[k]));

  // The count is fixed to the number of plays made above, with the precision stop off, so both
  // clear rates rest on the same play indices and seeds.
  PlayRequest seeingAll = request;
  seeingAll.sight = Sight::All;
  seeingAll.untilPrecise = false;
  seeingAll.plays = out.plays.plays;
  out.clearRateSeeingAll = PlayLevel(seeingAll, layout, kinds, levelSeed).clearRate();
  return out;
}

nlohmann::ordered_json ToJson(const LevelExplanation& explanation) {
  nlohmann::ordered_json out;
  out["plays"] = explanation.plays.plays;
  out["losses"] = explanation.plays.plays - explanation.plays.cleared;
  out["meanTrayFill"] = explanation.meanFill;
  // ordered_json keeps its members in a vector, so adding a key can move the earlier ones: this
  // reference must be used up before "buried" is added.
  auto& losses = out["losingPlays"] = nlohmann::ordered_json::array();
  for (const auto& loss : explanation.losses) {
    auto filled = nlohmann::ordered_json::array();
    for (const auto& t : loss.filledBy)
      filled.push_back({{"pick", t.pick}, {"tile", t.tile}, {"kind", t.kind}});
    losses.push_back({{"play", loss.play}, {"trayFill", loss.fill}, {"filledBy", filled}});
  }
  auto& kinds = out["buried"] = nlohmann::ordered_json::array();
  for (const auto& k : explanation.kinds) {
    kinds.push_back(
        {{"kind", k.kind}, {"tiles", k.tiles}, {"meanDepth", k.meanDepth}, {"deepest", k.deepest}});
  }
  out["sightGap"] = {{"sight", ToString(explanation.sight)},
                     {"clearRate", explanation.plays.clearRate()},
                     {"clearRateSeeingAll", explanation.clearRateSeeingAll},
                     {"gap", explanation.clearRateSeeingAll - explanation.plays.clearRate()}};
  return out;
}

}  // namespace levelgen

namespace levelgen {

std::string ToText(const LevelExplanation& explanation) {
  const auto& plays = explanation.plays;
  std::string text =
      fmt::format("explain: {} of {} plays lost\n", plays.plays - plays.cleared, plays.plays);
  // meanFill is empty when no play was lost, and the line is then left out.
  if (!explanation.meanFill.empty()) {
    std::vector<std::string> fill;
    for (const double f : explanation.meanFill) fill.push_back(fmt::format("{:.1f}", f));
    text +=
        fmt::format("tray fill per pick, mean over the losing plays: {}\n", fmt::join(fill, " "));
  }
  for (const auto& loss : explanation.losses) {
    std::vector<std::string> filled;
    for (const auto& t : loss.filledBy)
      filled.push_back(fmt::format("kind {} (pick {})", t.kind, t.pick));
    text += fmt::format("losing play {}: tray fill {}; filled by {}\n", loss.play,
                        fmt::join(loss.fill, " "), fmt::join(filled, ", "));
  }
  std::vector<std::string> buried;
  for (const auto& k : explanation.kinds)
    buried.push_back(fmt::format("{}: {:.1f} (deepest {})", k.kind, k.meanDepth, k.deepest));
  text += fmt::format("reach depth per kind, mean: {}\n", fmt::join(buried, ", "));
  text +=
      fmt::format("sight gap: clear rate {:.3f} seeing {}, {:.3f} seeing every tile\n",
                  plays.clearRate(), ToString(explanation.sight), explanation.clearRateSeeingAll);
  return text;
}

}  // namespace levelgen
