#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;

std::string Layout(const std::string& name) { return levelgen_testing::DemoLayoutPath(name); }

// A page that loads `page` in a frame and, once it has loaded, logs what the frame shows: the
// images that did not load, the plot's levels and their links, the replays.
void WriteHarness(const std::filesystem::path& file, const std::string& page) {
  std::ofstream out(file);
  out << "<!DOCTYPE html><html><body><iframe id=\"f\" src=\"" << page
      << "\" width=\"1000\" height=\"800\"></iframe><script>\n"
         "document.getElementById('f').onload = () => {\n"
         "  const d = document.getElementById('f').contentDocument;\n"
         "  const broken = [...d.images].filter(i => !i.complete || i.naturalWidth === 0)\n"
         "      .map(i => i.getAttribute('src'));\n"
         "  const links = [...d.querySelectorAll('svg.plot a.level')].map(a => "
         "a.getAttribute('href'));\n"
         "  const plot = d.querySelector('svg.plot');\n"
         "  const replays = [...d.querySelectorAll('svg.replay')];\n"
         "  const hidden = replays.length === 0 ? 0 : [...replays[0].querySelectorAll(':scope > "
         "g')]\n"
         "      .filter(g => getComputedStyle(g).visibility === 'hidden').length;\n"
         "  console.log('SEEN ' + JSON.stringify({broken, links,\n"
         "      plotWidth: plot ? plot.getBoundingClientRect().width : 0,\n"
         "      bars: plot ? plot.querySelectorAll('a.level line').length : 0,\n"
         "      replays: replays.length, hidden, title: d.title}));\n"
         "};\n</script></body></html>\n";
}

struct Seen {
  std::string report;               // the harness's JSON, or empty when it did not report
  std::vector<std::string> errors;  // console lines other than the harness's own
};

// Opens `harness` in headless Chromium, as the machine's user may (no sandbox as root only),
// with a fresh profile and nothing fetched from outside, and reads its console.
Seen OpenInChromium(const std::filesystem::path& harness, const std::filesystem::path& profile) {
  // Its console goes to stderr, which the braces keep apart from the page written to stdout.
  std::string command =
      "{ chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--allow-file-access-from-files --enable-logging=stderr --v=0 "
      "--virtual-time-budget=6000 --user-data-dir=" +
      testing_support::ShellQuote(profile.string());
  if (geteuid() == 0) command += " --no-sandbox";
  command += " --dump-dom " + testing_support::ShellQuote("file://" + harness.string()) +
             " 2>&1 >/dev/null; }";
  const auto run = testing_support::RunShellCommand(command);
  Seen seen;
  std::istringstream in(run.output);
  const std::regex console(R"re(:CONSOLE:?\(?\d*\)?\]? "(.*)", source:)re");
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (line.find("CONSOLE") == std::string::npos || !std::regex_search(line, match, console))
      continue;
    const std::string message = match[1];
    if (message.starts_with("SEEN ")) {
      seen.report = message.substr(5);
    } else {
      seen.errors.push_back(message);
    }
  }
  return seen;
}

class ReportInBrowser : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
    if (!testing_support::HasProgram("chromium"))
      GTEST_SKIP() << "chromium is not on the PATH (./dev.sh setup installs it)";
  }
  testing_support::TempDir dir_;
};

TEST_F(ReportInBrowser, ThePlotOpensEachLevelsPageAndEveryPictureLoads) {
  const auto folder = dir_ / "report";
  const auto outcome = testing_support::RunPilewise(
      "levelgen --layout " + Layout("medium") +
      " --seeds 1..12 --hard 0..9 --kinds 12 --play 10 --skill 0.8 --report " +
      testing_support::ShellQuote(folder.string()));
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;

  WriteHarness(folder / "check-index.html", "index.html");
  const auto index = OpenInChromium(folder / "check-index.html", dir_ / "profile-index");
  ASSERT_FALSE(index.report.empty()) << "the harness did not report";
  const auto shown = nlohmann::json::parse(index.report);
  EXPECT_EQ(index.errors, std::vector<std::string>{});
  EXPECT_EQ(shown["broken"], nlohmann::json::array());
  EXPECT_EQ(shown["plotWidth"].get<double>(), 760.0);
  EXPECT_EQ(shown["bars"], 12);
  ASSERT_EQ(shown["links"].size(), 12U);

  // A level's page, reached by the plot's link: its picture loads and its replays play.
  const std::string page = shown["links"][0];
  WriteHarness(folder / "check-level.html", page);
  const auto opened = OpenInChromium(folder / "check-level.html", dir_ / "profile-level");
  ASSERT_FALSE(opened.report.empty()) << "the harness did not report";
  EXPECT_EQ(opened.errors, std::vector<std::string>{});
  const auto level = nlohmann::json::parse(opened.report);
  EXPECT_EQ(level["broken"], nlohmann::json::array());
  EXPECT_GE(level["replays"].get<int>(), 1);
  EXPECT_GT(level["hidden"].get<int>(), 0) << "the replay takes tiles off the board as it plays";
  EXPECT_THAT(level["title"].get<std::string>(), HasSubstr("Level seed"));
}

// The check itself sees what is wrong with a page.
TEST_F(ReportInBrowser, TheCheckSeesBrokenPicturesAndScriptErrors) {
  {
    std::ofstream out(dir_ / "broken.html");
    out << "<!DOCTYPE html><html><head><title>x</title></head><body><img src=\"nowhere.png\"/>"
           "<script>notDefined();</script></body></html>\n";
  }
  WriteHarness(dir_ / "check-broken.html", "broken.html");
  const auto seen = OpenInChromium(dir_ / "check-broken.html", dir_ / "profile");
  ASSERT_FALSE(seen.report.empty());
  const auto shown = nlohmann::json::parse(seen.report);
  EXPECT_EQ(shown["broken"], nlohmann::json::parse(R"(["nowhere.png"])"));
  ASSERT_EQ(seen.errors.size(), 1U);
  EXPECT_THAT(seen.errors[0], HasSubstr("notDefined"));
  EXPECT_EQ(shown["links"].size(), 0U);
}

}  // namespace
