/*
 * Runs the built program with one bad command line after another and checks how each is refused:
 * the exit code, a piece of the message, the pointer to the help and the length of the output. The
 * fixture prepares a temporary folder with an empty folder and a plain file in it, so a row of the
 * table can name a path of the wrong kind or one that does not exist. A second test asks the
 * program and its subcommands for their help and checks that the text states the same exit code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

// The help test below spells this number out inside the text it looks for, so the two have to
// change together.
constexpr int kUsageError = 2;

// Every subcommand refuses a bad command line the same way: before doing any of its work, with
// one short line naming the option and what is wrong, a pointer to its --help, and exit 2.
class OptionErrors : public testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the bodies need no check of their
  // own.
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
    // The rows rely on what is missing here too: "none", "none.json", "none.lua" and "out" must
    // never be created, or their refusals would no longer be for a missing path.
    std::filesystem::create_directories(folder / "content");
    // The stream is a temporary, so the file is closed and on disk by the end of this statement,
    // before a program run looks at it.
    std::ofstream(folder / "a-file") << "x";
  }

  // Quotes the path because the arguments travel as one command string. The expected messages
  // build the same path without quotes, as the program prints it.
  std::string In(const std::string& name) const { return ShellQuote((folder / name).string()); }

  // Each test gets a fixture object of its own and so its own folder; the rows within one test
  // share it.
  testing_support::TempDir folder;
};

TEST_F(OptionErrors, EveryRefusalIsOneShortLineAndTheUsageExitCode) {
  // A real content folder, so a pack row that uses it can be refused only for its other arguments.
  const std::string demoContent = ShellQuote(std::string(PILEWISE_SOURCE_DIR) + "/content/demo");
  const std::string layout =
      ShellQuote(std::string(PILEWISE_SOURCE_DIR) + "/content/demo/layouts/medium.json");
  // Gives run its required --content with a folder that exists, leaving the option a row appends
  // as the reason for the refusal. The trailing space matters: with "--frames 2" added, the line
  // reads "run --content <folder> --frames 2".
  const std::string run = "run --content " + In("content") + " ";
  // The message is matched as a substring, so a row may give just the telling part; those starting
  // with "run: " or "serve: " also pin the subcommand's name. Several values sit just outside a
  // limit: 65536 is one above the highest port, 2147483648 one above the largest 32-bit int, and 2
  // frames one below the minimum of 3. The same value can be refused in different words: --frames
  // -1 is "too few" for run but outside "0 to 36000" for render.
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {run + "--frames abc", "run: --frames: 'abc' is not a whole number from 3 to 2147483647"},
      {run + "--frames 99999999999", "--frames: '99999999999' is not a whole number"},
      {run + "--frames 0", "--frames: 0 is too few: the scripts start in the third frame"},
      {run + "--frames 2", "--frames: 2 is too few"},
      {run + "--frames -1", "--frames: -1 is too few"},
      {run + "--seconds -1", "--seconds: Value -1 is not a number of seconds"},
      {run + "--seconds 1 --frames 3", "excludes"},
      {run + "--data ''", "--data: must not be empty"},
      {run + "--data " + In("a-file"),
       "--data: " + (folder / "a-file").string() + " is not a folder"},
      {run + "--server ''", "--server: must not be empty"},
      {run + "--content-base ''", "--content-base: must not be empty"},
      {run + "--analytics-base ''", "--analytics-base: must not be empty"},
      {run + "--device " + In("none.json"), (folder / "none.json").string() + " does not exist"},
      {run + "--device " + In("content"), "is a folder, not a file"},
      {run + "--sdk-config " + In("none.json"), "--sdk-config: "},
      {run + "--lua-memory 0", "--lua-memory: '0' is not a whole number from 1 to 1048576"},
      {run + "--script-timeout nan", "--script-timeout: Value nan is not a number of seconds"},
      {run + "--progress fancy", "--progress: "},
      {run + "--snapshot-every 0 --snapshot-dir d", "--snapshot-every: '0' is not a whole number"},
      {run + "--no-such-option", "The following argument was not expected: --no-such-option"},
      {"run", "--content is required"},
      {"demo --frames 1", "demo: --frames: 1 is too few"},
      {"demo --data " + In("a-file"), "is not a folder"},
      {"demo --server http://127.0.0.1:9/", "The following arguments were not expected"},
      {"serve --cut-after -1", "serve: --cut-after: '-1' is not a whole number from 1 to"},
      {"serve --cut-after 0", "--cut-after: '0' is not a whole number from 1 to"},
      {"serve --port 65536", "--port: '65536' is not a whole number from 0 to 65535"},
      {"serve --delay-version inf", "--delay-version: 'inf' is not a number from 0 to 3600"},
      {"serve --content " + In("a-file"), "is not a folder"},
      {"serve --content " + In("none"), (folder / "none").string() + " does not exist"},
      {"serve --versions " + In("none.json"), "--versions: "},
      {"serve --analytics-db " + In("none/rows.db"),
       "the folder " + (folder / "none").string() + " does not exist"},
      {"levelgen --layout " + layout + " --png " + In("none/level.png"),
       "levelgen: --png: the folder " + (folder / "none").string() + " does not exist"},
      {"levelgen --layout " + layout + " --seed 2147483648", "--seed: '2147483648' is not a whole"},
      {"levelgen --layout " + layout + " --kinds -3", "--kinds: '-3' is not a whole number from 0"},
      {"levelgen --layout " + layout + " --seed x", "--seed: 'x' is not a whole number"},
      {"pack", "pack: SRC is required"},
      {"pack " + In("a-file") + " " + In("out"),
       "SRC: " + (folder / "a-file").string() + " is not a folder"},
      {"pack " + demoContent + " " + In("a-file"),
       "OUT: " + (folder / "a-file").string() + " is not a folder"},
      {"pack " + demoContent + " " + In("out") + " --remote ''", "--remote: must not be empty"},
      {"replay --script x", "replay: --log is required"},
      {"replay --script x --log y --out z --lua-memory 0", "--lua-memory: '0' is not a whole"},
      {"bindings", "bindings: give --md FILE, --lua-annotations FILE or --run-script FILE"},
      {"bindings --run-script " + In("none.lua"),
       (folder / "none.lua").string() + " does not exist"},
      {"bindings --md " + In("none/b.md"), "--md: the folder " + (folder / "none").string()},
      {"render --out " + In("a.png"), "give --template and --content, or --input and --effect"},
      {"render --template X --out " + In("a.png"), "--template requires --content"},
      {"render --template X --content " + In("content") + " --frames -1 --out " + In("a.png"),
       "--frames: '-1' is not a whole number from 0 to 36000"},
      {"render --template X --content " + In("a-file") + " --out " + In("a.png"),
       (folder / "a-file").string() + " is not a folder"},
      {"render --template X --input y --effect z --content " + In("content") + " --out " +
           In("a.png"),
       "excludes"},
      {"nosuch", "A subcommand is required"},
  };
  for (const auto& c : cases) {
    // Adds the command line to every failure reported in this pass. The checks do not stop the
    // loop, so one run shows all the rows that fail.
    SCOPED_TRACE(c.arguments);
    const auto result = RunPilewise(c.arguments);
    EXPECT_EQ(result.exitCode, kUsageError) << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.message));
    EXPECT_THAT(result.output, HasSubstr("for the options."));
    // A refusal is read at a glance: no range hundreds of digits long, no log of a start.
    EXPECT_LT(result.output.size(), 400U) << result.output;
    EXPECT_THAT(result.output, Not(HasSubstr("[info]")));
  }
  // Two pack rows name "out" as their destination. The one with the demo content has a usable
  // source and fails only on its empty --remote, so it shows that options are checked before
  // anything is written.
  EXPECT_FALSE(std::filesystem::exists(folder / "out")) << "a refused pack wrote its output";
}

TEST_F(OptionErrors, EveryHelpStatesTheUsageExitCodeItGives) {
  // The empty string turns into " --help", which asks for the help of the program itself and not
  // of a subcommand.
  for (const char* command :
       {"", "run", "demo", "levelgen", "replay", "pack", "serve", "render", "bindings"}) {
    SCOPED_TRACE(command);
    const auto help = RunPilewise(std::string(command) + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, HasSubstr("Exit code 2 for a usage error"));
  }
  // Asking for the version or for help is a success and exits with 0, unlike a command line
  // without a subcommand, which the table above expects to be refused.
  const auto version = RunPilewise("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_THAT(version.output, testing::StartsWith("pilewise "));
}

}  // namespace
