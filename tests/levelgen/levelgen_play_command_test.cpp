/*
 * Runs the levelgen command with play options and checks its exit code, its JSON or text output
 * and the report folder it writes. RunLevelgen puts the subcommand in front of the arguments and
 * captures the output, while Lines and TagFault take text and pages apart. The fixture skips its
 * tests when the program is not set and gives them a temporary folder for reports. Many expected
 * numbers follow from the seed range, play count or asked levels in the arguments, so the two must
 * change together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/texture.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;

// Standard error is captured with standard output by default, so the checks on error messages find
// them in the output. Tests that parse the whole output as one JSON value therefore need a run
// that writes nothing else to either stream.
testing_support::ProgramResult RunLevelgen(
    const std::string& arguments,
    testing_support::Capture capture = testing_support::Capture::StdoutAndStderr) {
  return testing_support::RunPilewise("levelgen " + arguments, capture);
}

std::string Layout(const std::string& name) {
  return std::string(PILEWISE_DEMO_LAYOUTS) + "/" + name + ".json";
}

// A newline at the end of the text adds no empty line, since std::getline then finds nothing more
// to read: "a\nb\n" gives two lines. The line counts checked below rely on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The tags of an HTML page that must balance, in order; what is wrong with them, or empty.
std::string TagFault(const std::string& html) {
  static const std::set<std::string> kVoid{"meta", "img", "br", "hr", "link", "input"};
  // Names of the elements still open, innermost last. A closing tag must match the last one, so
  // wrongly nested tags are found as well as missing ones.
  std::vector<std::string> open;
  std::size_t at = 0;
  while ((at = html.find('<', at)) != std::string::npos) {
    const std::size_t end = html.find('>', at);
    if (end == std::string::npos) return "a tag that does not end";
    const std::string tag = html.substr(at + 1, end - at - 1);
    at = end + 1;
    if (tag.starts_with("!DOCTYPE")) continue;
    // The tag was cut at the first '>', even one inside an attribute value. Such a value splits
    // the quotes, as in <a title="x>y">, where the piece a title="x holds one quote and is
    // reported; pages must therefore escape '>' in attributes.
    if (std::count(tag.begin(), tag.end(), '"') % 2 != 0)
      return "unbalanced quotes in <" + tag + ">";
    if (tag.starts_with("/")) {
      const std::string name = tag.substr(1);
      if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open";
      open.pop_back();
      continue;
    }
    // The name ends at the first space or slash, so both br/ and img src="a.png"/ give their bare
    // names. Without either, find_first_of returns npos and substr takes the whole tag.
    const std::string name = tag.substr(0, tag.find_first_of(" /"));
    if (tag.ends_with("/") || kVoid.contains(name)) continue;
    open.push_back(name);
  }
  if (!open.empty()) return "<" + open.back() + "> is never closed";
  return "";
}

class LevelgenPlayCommand : public testing::Test {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the tests need no check of
  // their own.
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }
  testing_support::TempDir dir_;
};

TEST_F(LevelgenPlayCommand, OneLevelCarriesItsPlays) {
  const auto outcome = RunLevelgen("--layout " + Layout("medium") +
                                   " --seed 5 --kinds 10 --play 12 --skill 0.8 "
                                   "--json");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  const auto play = nlohmann::json::parse(outcome.output)["play"];
  EXPECT_EQ(play["skill"], 0.8);
  EXPECT_EQ(play["plays"], 12);
  const double rate = play["clearRate"];
  EXPECT_GE(rate, 0.0);
  EXPECT_LE(rate, 1.0);
  // With twelve plays the rate must be k / 12 for a whole k. A rate of 7 / 12 times 12 rounds to 7
  // and divides back to the same value, while 0.6 would round to 7 as well and come back as 0.583.
  EXPECT_DOUBLE_EQ(static_cast<double>(std::lround(rate * 12)) / 12.0, rate)
      << "a share of twelve plays";
  EXPECT_LE(play["meanTilesLeft"].get<double>(), 120.0);
  EXPECT_FALSE(play.contains("aids"));

  const auto plain = RunLevelgen("--layout " + Layout("medium") +
                                 " --seed 5 --kinds 10 --play 4 "
                                 "--magnets 1");
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  // No --skill is passed in this run, so the 1.00 in the text is the default.
  EXPECT_THAT(plain.output, HasSubstr("play: skill 1.00, 4 plays, clear rate "));
}

TEST_F(LevelgenPlayCommand, BatchesAreTheSameForAnyNumberOfJobs) {
  const std::string arguments = "--layout " + Layout("medium") +
                                " --seeds 1..40 --kinds 10 --play 5 --skill 0.9 --recalls 1 "
                                "--jsonl --jobs ";
  const auto one = RunLevelgen(arguments + "1", testing_support::Capture::StdoutAndStderr);
  const auto eight = RunLevelgen(arguments + "8", testing_support::Capture::StdoutAndStderr);
  ASSERT_EQ(one.exitCode, 0) << one.output;
  ASSERT_EQ(eight.exitCode, 0) << eight.output;
  auto a = Lines(one.output);
  auto b = Lines(eight.output);
  // One line for each of the 40 seeds and a summary line at index 40. The levels must come in seed
  // order whatever the number of jobs, so line n holds seed n + 1.
  ASSERT_EQ(a.size(), 41U);
  ASSERT_EQ(b.size(), 41U);
  for (std::size_t n = 0; n < 40; ++n) {
    EXPECT_EQ(a[n], b[n]) << "level " << n;
    EXPECT_EQ(nlohmann::json::parse(a[n])["seed"], static_cast<int>(n) + 1);
  }
  // Everything but the time taken.
  auto summaryA = nlohmann::json::parse(a[40])["summary"];
  auto summaryB = nlohmann::json::parse(b[40])["summary"];
  summaryA.erase("msPerLevel");
  summaryB.erase("msPerLevel");
  EXPECT_EQ(summaryA, summaryB);
  EXPECT_EQ(summaryA["count"], 40);
}

TEST_F(LevelgenPlayCommand, BatchSummaryFollowsTheCurve) {
  const auto outcome = RunLevelgen("--layout " + Layout("pyramid_small") +
                                   " --seeds 1..100 --hard 0..9 --kinds 12 --play 10 --skill 0.5 "
                                   "--json");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  // With --json a batch prints its summary as the whole document, whereas the --jsonl run above
  // wraps it in a "summary" member on the last line.
  const auto summary = nlohmann::json::parse(outcome.output);
  const auto& play = summary["play"];
  int levels = 0;
  // The bins hold numbers of levels, not shares, so their sum must give back the 100 seeds: a
  // level left out or counted twice would change it.
  for (const auto& bin : play["clearRateDistribution"]) levels += bin.get<int>();
  EXPECT_EQ(levels, 100);
  // The asked level runs 0..9 over the batch; easy levels are cleared far more often.
  EXPECT_LT(play["spearman"].get<double>(), -0.3);
  // This layout has no deck tiles: only asked 0 and 1 are dealt as asked, and it says so.
  EXPECT_EQ(play["reachableAsked"], nlohmann::json::parse("[0, 1]"));
  EXPECT_LT(play["spearmanReachable"].get<double>(), -0.3);
  ASSERT_FALSE(summary["warnings"].empty());
  EXPECT_THAT(summary["warnings"][0].get<std::string>(),
              HasSubstr("need deck tiles at reach depth \u2265 2 (the layout has 0)"));
  EXPECT_DOUBLE_EQ(summary["deals"][0]["shareAtAsked"].get<double>(), 1.0);
  const auto& curve = summary["curve"];
  ASSERT_EQ(curve.size(), 10U);
  // The mean of the asked levels 0 to 9, 45 / 10, which holds because 100 seeds spread evenly over
  // ten levels. Another seed range or --hard range would need another value.
  EXPECT_DOUBLE_EQ(curve[0]["asked"].get<double>(), 4.5);
  for (const auto& at : curve) {
    // A layout may not be able to deal what is asked, so the used level may fall below the asked
    // one but must not rise above it.
    EXPECT_LE(at["used"].get<double>(), at["asked"].get<double>());
    EXPECT_GE(at["clearRate"].get<double>(), 0.0);
    EXPECT_LE(at["clearRate"].get<double>(), 1.0);
  }
  // One curve for every level: no spread of asked levels to rank.
  const auto flat =
      RunLevelgen("--layout " + Layout("pyramid_small") + " --seeds 1..5 --hard 3 --play 2 --json");
  ASSERT_EQ(flat.exitCode, 0) << flat.output;
  EXPECT_TRUE(nlohmann::json::parse(flat.output)["play"]["spearman"].is_null());
}

TEST_F(LevelgenPlayCommand, ReportIsOnePageWithEveryFileItNames) {
  const auto folder = dir_.path() / "report";
  const auto outcome = RunLevelgen("--layout " + Layout("medium") +
                                   " --seeds 1..30 --hard 0..9 --kinds 10 --play 5 --report " +
                                   testing_support::ShellQuote(folder.string()));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  std::ifstream in(folder / "index.html");
  const std::string html{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(TagFault(html), "");
  EXPECT_THAT(html, HasSubstr("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_THAT(html, testing::Not(HasSubstr("<script")));
  EXPECT_THAT(html, testing::Not(HasSubstr("<link")));
  std::set<std::string> named;
  // Group 2 is the text between the quotes, the name of the file. Both patterns of use, pictures
  // through src and links through href, are gathered alike.
  const std::regex link("(src|href)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator();
       ++it) {
    named.insert((*it)[2]);
  }
  for (const std::string file : {"easiest.png", "hardest.png", "summary.json"})
    EXPECT_TRUE(named.contains(file)) << file;
  // Every level the plot draws opens its page, and each page names only files that are there.
  const std::size_t pages = static_cast<std::size_t>(std::count_if(
      named.begin(), named.end(), [](const std::string& f) { return f.starts_with("levels/"); }));
  EXPECT_EQ(pages, 30U);
  for (const auto& file : named) {
    // Names are taken as paths relative to the report folder, so a link to an outside address or
    // to an anchor would fail here too.
    ASSERT_TRUE(std::filesystem::exists(folder / file)) << file;
    if (file.starts_with("levels/")) {
      std::ifstream pageIn(folder / file);
      const std::string page{std::istreambuf_iterator<char>(pageIn), {}};
      EXPECT_EQ(TagFault(page), "") << file;
      EXPECT_THAT(page, testing::Not(HasSubstr("<script")));
      EXPECT_THAT(page, HasSubstr("class=\"replay\"")) << file;
      // A level page lies in the levels folder, so its names are resolved from there and not from
      // the report folder.
      for (auto it = std::sregex_iterator(page.begin(), page.end(), link);
           it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(std::filesystem::exists(folder / "levels" / (*it)[2].str()))
            << file << " names " << (*it)[2];
    }
    if (!file.ends_with(".png")) continue;
    std::ifstream picture(folder / file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(picture), {}};
    // The starting size of 1 x 1 has no part in the check; what counts is that LoadImage accepts
    // the bytes, which shows that the file is a readable picture and not merely present.
    engine::Texture2D texture(1, 1);
    EXPECT_TRUE(texture.LoadImage(bytes)) << file;
  }
  std::ifstream summaryFile(folder / "summary.json");
  EXPECT_EQ(nlohmann::json::parse(summaryFile)["count"], 30);
}

TEST_F(LevelgenPlayCommand, LevelsThatTieAreSaidToTie) {
  // Every level of this batch is cleared in every play: none is harder than another.
  const auto folder = dir_.path() / "tie";
  const auto outcome =
      RunLevelgen("--layout " + Layout("large") + " --seeds 1..3 --kinds 8 --play 3 --report " +
                  testing_support::ShellQuote(folder.string()));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  std::ifstream in(folder / "index.html");
  const std::string html{std::istreambuf_iterator<char>(in), {}};
  EXPECT_THAT(html, HasSubstr("All 3 levels tie (clear rate 1.000"));
  EXPECT_THAT(html, testing::Not(HasSubstr("easiest.png")));
  // The picture must be absent from the folder as well as from the page, so a tie leaves no file
  // that nothing names.
  EXPECT_FALSE(std::filesystem::exists(folder / "easiest.png"));
  // A batch of one level: it is both, and said to be.
  const auto one = dir_.path() / "one";
  // A range with equal ends is still a batch, here of one level, so the report has nothing to
  // rank.
  ASSERT_EQ(
      RunLevelgen("--layout " + Layout("medium") + " --seeds 4..4 --kinds 12 --play 3 --report " +
                  testing_support::ShellQuote(one.string()))
          .exitCode,
      0);
  std::ifstream oneIn(one / "index.html");
  const std::string onePage{std::istreambuf_iterator<char>(oneIn), {}};
  EXPECT_THAT(onePage, HasSubstr("One level: it is both the hardest and the easiest."));
  EXPECT_THAT(onePage, testing::Not(HasSubstr("easiest.png")));
}

TEST_F(LevelgenPlayCommand, EstimatesCarryIntervalsAndExplanations) {
  const auto level = RunLevelgen("--layout " + Layout("medium") +
                                 " --seed 7 --kinds 14 --hard 2 --play auto --precision 0.1 "
                                 "--skill 0.8 --explain --json");
  ASSERT_EQ(level.exitCode, 0) << level.output;
  const auto json = nlohmann::json::parse(level.output);
  const auto& play = json["play"];
  // Neither --player nor --sight is passed, so these two values are the defaults.
  EXPECT_EQ(play["player"], "near-best");
  EXPECT_EQ(play["sight"], "edges");
  const auto plays = play["plays"].get<int>();
  // The number of plays is chosen by the run, so the test checks its step and not a fixed total:
  // 40 or 60 would do, 50 would not.
  EXPECT_EQ(plays % 20, 0) << "auto plays in rounds";
  const auto& interval = play["interval"];
  // --precision bounds half the width of the interval, not the whole of it: an interval from 0.42
  // to 0.60 has a half-width of 0.09 and passes.
  EXPECT_LE((interval[1].get<double>() - interval[0].get<double>()) / 2, 0.1);
  const auto& explain = json["explain"];
  EXPECT_EQ(explain["plays"], plays);
  // The losses must be the plays that were not cleared. With 60 plays at a rate of 0.35, 21 are
  // cleared and 39 lost; lround removes the floating-point error of the product before the
  // subtraction.
  EXPECT_EQ(explain["losses"].get<int>(),
            plays - static_cast<int>(std::lround(play["clearRate"].get<double>() * plays)));
  EXPECT_TRUE(explain["sightGap"].contains("clearRateSeeingAll"));
  EXPECT_FALSE(explain["buried"].empty());

  const auto batch =
      RunLevelgen("--layout " + Layout("pyramid_small") +
                  " --seeds 1..20 --hard 0..2 --play auto --skill 0.6 --calibrate 10 "
                  "--json");
  ASSERT_EQ(batch.exitCode, 0) << batch.output;
  const auto summary = nlohmann::json::parse(batch.output)["play"];
  const auto& calibration = summary["calibration"];
  EXPECT_EQ(calibration["levels"], 10);
  // Ten of the twenty levels are calibrated, and their reference plays average ten times the plays
  // of the ordinary estimate.
  EXPECT_DOUBLE_EQ(calibration["meanReferencePlays"].get<double>(),
                   10 * calibration["meanPlays"].get<double>());
  EXPECT_LE(calibration["meanAbsoluteError"].get<double>(), 0.05);
  EXPECT_GT(summary["levels"]["meanHalfWidth"].get<double>(), 0.0);
  // This batch passes no --precision, and the mean half-width must still come to 0.05 or less.
  EXPECT_LE(summary["levels"]["meanHalfWidth"].get<double>(), 0.05);
}

TEST_F(LevelgenPlayCommand, TheHtmlCheckFindsBrokenPages) {
  // When </html> arrives the innermost open element is body, so the two names differ even though
  // html is open further out.
  EXPECT_THAT(TagFault("<html><body></html>"), HasSubstr("</html> closes nothing open"));
  EXPECT_THAT(TagFault("<p><img src=\"a.png\"/>"), HasSubstr("<p> is never closed"));
  EXPECT_THAT(TagFault("<a href=\"x>y</a>"), HasSubstr("unbalanced quotes"));
}

TEST_F(LevelgenPlayCommand, BadPlayOptionsAreNamed) {
  const auto valid = "--layout " + Layout("pyramid_small");
  // Each row adds its bad value to a usable layout, along with the options that value needs, such
  // as --play 3 before --sight, so that the run gets as far as the message under test.
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {valid + " --play 0", "--play must be from 1 to 100000 or auto"},
      {valid + " --play 3 --precision 0.1", "--precision needs --play auto"},
      {valid + " --play auto --precision 0.9", "--precision must lie from 0.005 to 0.5"},
      {valid + " --play 3 --player best", "--player must be near-best or greedy"},
      {valid + " --play 3 --sight under", "--sight must be free, edges, layer or all"},
      {valid + " --play 3 --player greedy --sight all", "--player greedy sees the free tiles only"},
      {valid + " --seeds 1..3 --play 3 --calibrate -1", "--calibrate must be from 0 to 100000"},
      {valid + " --play 2 --skill 1.5", "--skill must lie from 0 to 1"},
      {valid + " --play 2 --magnets -1", "--magnets must be from 0 to 1000"},
      {valid + " --seeds 1..3 --jobs 0", "--jobs must be from 1 to 256"},
      {valid + " --hard 2..5", "--hard A..B spreads a batch: it needs --seeds"},
      {valid + " --seeds 1..3 --hard 4..11", "--hard must be a level from 0 to 9"},
      {valid + " --seeds 1..3 --hard 5..2", "--hard: the range A..B needs A <= B"},
  };
  for (const auto& c : cases) {
    const auto outcome = RunLevelgen(c.arguments);
    // A bad value ends with exit code 2, and the message must name the option at fault.
    EXPECT_EQ(outcome.exitCode, 2) << c.arguments << "\n" << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr(c.message)) << c.arguments;
  }
  // These leave out another option that theirs depends on. Their exit code is checked only for not
  // being zero, unlike the code 2 above.
  for (const std::string& arguments :
       {valid + " --skill 0.5", valid + " --seeds 1..3 --report out", valid + " --jsonl"}) {
    const auto outcome = RunLevelgen(arguments);
    EXPECT_NE(outcome.exitCode, 0) << arguments;
    EXPECT_THAT(outcome.output, HasSubstr("requires")) << arguments;
  }
}

}  // namespace
