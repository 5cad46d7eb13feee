/*
 * Gathers finished level results into a BatchReport and hands it to WriteBatchReport, once for a
 * batch and once for a tuning run. Both writers fill the figures, warnings and JSON summary
 * themselves, then let Pages produce the detailed pages. Pages knows nothing of where a level came
 * from: the caller passes one function that rebuilds a level's request from its index and one that
 * gives the command line to make it again. The two must describe the same level, or a page would
 * show a command that deals something else.
 */
#include "levelgen_report.hpp"

#include <fmt/format.h>

#include <functional>

#include "levelgen/batch_report.hpp"
#include "levelgen/level_explain.hpp"
#include "levelgen/ordered_parallel.hpp"

namespace pilewise_cli {
namespace {

// Deals and explains the levels that get pages.
std::map<std::size_t, levelgen::LevelPage> Pages(
    const std::vector<levelgen::LevelFigure>& levels, unsigned jobs,
    const levelgen::PlayRequest& play,
    const std::function<levelgen::LevelRequest(std::size_t)>& request,
    const std::function<std::string(std::size_t)>& remake) {
  // The values in chosen are indexes into levels, while the n that RunOrdered passes is a position
  // in chosen. If chosen is {4, 9}, n = 1 stands for level 9, which is also its key in the map.
  const auto chosen = levelgen::ReportPages(levels);
  std::map<std::size_t, levelgen::LevelPage> pages;
  levelgen::RunOrdered<levelgen::LevelPage>(
      chosen.size(), jobs,
      [&](std::size_t n) {
        const std::size_t index = chosen[n];
        levelgen::LevelRequest level = request(index);
        // The figure copied below already holds the estimate, so this run is needed just for its
        // kinds and seed. ExplainLevel gets the play settings from the separate play argument,
        // which is why level.play can be cleared.
        level.verify = false;
        level.play.reset();
        const auto run = levelgen::RunLevel(level);
        levelgen::LevelPage page;
        page.figure = levels[index];
        page.kinds = run.kinds;
        page.remake = remake(index);
        page.explanation = levelgen::ExplainLevel(play, level.layout, run.kinds, run.seed);
        return page;
      },
      [&](std::size_t n, levelgen::LevelPage&& page) {
        // The map is filled without a lock, so this step relies on RunOrdered not calling it from
        // two threads at once.
        pages.emplace(chosen[n], std::move(page));
      });
  return pages;
}

// Every piece starts with a space, so the result can be appended straight to a command. A play
// until precise with precision 0.05 and skill 0.9 begins " --play auto --precision 0.05 --skill
// 0.9". Aids with a count of zero are left out.
std::string PlayArguments(const levelgen::PlayRequest& play) {
  std::string text = play.untilPrecise ? fmt::format(" --play auto --precision {}", play.precision)
                                       : fmt::format(" --play {}", play.plays);
  text += fmt::format(" --skill {} --player {}", play.skill, levelgen::ToString(play.player));
  if (play.player != levelgen::PlayerModel::Greedy)
    text += fmt::format(" --sight {}", levelgen::ToString(play.sight));
  if (play.aids.shuffle > 0) text += fmt::format(" --shuffles {}", play.aids.shuffle);
  if (play.aids.recall > 0) text += fmt::format(" --recalls {}", play.aids.recall);
  if (play.aids.magnet > 0) text += fmt::format(" --magnets {}", play.aids.magnet);
  return text;
}

}  // namespace

void WriteLevelgenReport(const LevelgenBatch& batch, const levelgen::BatchSummary& summary,
                         const std::vector<levelgen::LevelFigure>& levels) {
  levelgen::BatchReport report;
  report.title = batch.title;
  report.figures = levelgen::SummaryFigures(summary);
  report.warnings = summary.warnings;
  report.summary = levelgen::ToJson(summary).dump(2);
  report.batch = summary;
  report.levels = levels;
  report.layout = batch.request.layout;
  // The play request is dereferenced unchecked here and in the remake text, so a batch must have
  // one set before it is reported.
  report.pages = Pages(
      levels, batch.jobs, *batch.request.play,
      [&batch](std::size_t index) { return LevelAt(batch, index); },
      [&batch, &levels](std::size_t index) {
        std::string text = fmt::format("pilewise levelgen{} --seeds {}..{}", batch.remake,
                                       levels[index].seed, levels[index].seed);
        if (batch.hardRange) {
          // The asked difficulty goes round the range by level index: with a range of 3 to 5,
          // index 4 gives 3 + 4 % 3 = 4. This must agree with what LevelAt asks for at that index,
          // and low must not exceed high, since high = low - 1 would divide by zero.
          const auto [low, high] = *batch.hardRange;
          text +=
              fmt::format(" --hard {}",
                          low + static_cast<int>(index % static_cast<std::size_t>(high - low + 1)));
        }
        return text + PlayArguments(*batch.request.play);
      });
  levelgen::WriteBatchReport(batch.report, report);
}

void WriteTuneReport(const std::string& folder, const std::string& layoutPath,
                     const levelgen::TuneRequest& request,
                     const std::vector<levelgen::TunedLevel>& levels) {
  levelgen::BatchReport report;
  std::size_t met = 0;
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  for (std::size_t n = 0; n < levels.size(); ++n) {
    const auto& level = levels[n];
    if (level.met) ++met;
    lines.push_back(levelgen::ToJson(level));
    // One figure is added per tuned level, met or not, in the same order. An index into
    // report.levels is therefore valid for levels too, which the two functions given to Pages
    // below depend on.
    report.levels.push_back({n, level.seed, static_cast<double>(level.hard),
                             level.plays.clearRate(), level.plays.interval(), level.plays.plays,
                             level.plays.meanTilesLeft});
    if (!level.met)
      report.warnings.push_back(fmt::format("level {} (target {:.3f}) not met: {}", level.level,
                                            level.target, level.why));
  }
  report.title = fmt::format("tuned levels of layout {}, skill {:.2f}, sight {}",
                             std::filesystem::path(layoutPath).filename().string(),
                             request.play.skill, levelgen::ToString(request.play.sight));
  report.figures = {
      {"levels", fmt::format("{}", levels.size())},
      {"met", fmt::format("{}", met)},
      {"tolerance", fmt::format("\u00b1{:.3f}", request.tolerance)},
      {"estimate", fmt::format("95% interval within \u00b1{:.3f}", request.play.precision)}};
  const nlohmann::ordered_json figures = {
      {"levels", lines}, {"met", met}, {"tolerance", request.tolerance}};
  report.summary = figures.dump(2);
  report.layout = request.layout;
  report.pages = Pages(
      report.levels, request.jobs, request.play,
      [&](std::size_t index) {
        // The request is rebuilt from the seed, kinds and difficulty the tuner settled on, the
        // same three values that the command line below spells out.
        levelgen::LevelRequest level;
        level.layout = request.layout;
        level.curve = levelgen::HardCurve(levels[index].hard);
        level.seed = levels[index].seed;
        level.kinds = levels[index].kinds;
        return level;
      },
      [&](std::size_t index) {
        return fmt::format("pilewise levelgen --layout {} --seeds {}..{} --kinds {} --hard {}{}",
                           layoutPath, levels[index].seed, levels[index].seed, levels[index].kinds,
                           levels[index].hard, PlayArguments(request.play));
      });
  levelgen::WriteBatchReport(folder, report);
}

}  // namespace pilewise_cli
