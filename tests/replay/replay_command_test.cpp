/*
 * Runs the built program's replay command as a separate process and judges it by its exit code,
 * its output and the CSV files it leaves. Most tests write a short Lua script and a log into a
 * temporary folder through Replay; the sample tests use the sample folder instead. Exit code 3
 * stands for a run that failed or was stopped once the script had begun. Several checks rely on
 * rows added before that point still reaching the files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "support/thread_sanitizer.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

const std::string kSample = PILEWISE_SAMPLE_FOLDER;

// Binary mode keeps the "\r\n" row ends that a test looks for. A file that can't be opened reads
// as an empty string, so the caller's content check fails rather than this helper.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Paths are quoted one by one because the result is a single command line, where a space would
// otherwise split an argument.
std::string SampleArguments(const std::filesystem::path& out) {
  return "replay --script " + ShellQuote(kSample + "/ReplayAnalyze.lua.txt") + " --block " +
         ShellQuote(kSample + "/ReplayBlock.lua.txt") + " --content " +
         ShellQuote(PILEWISE_CONTENT_FOLDER) + " --log " + ShellQuote(kSample + "/log.csv") +
         " --out " + ShellQuote(out.string());
}

class ReplayCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so no test needs its own check for
    // the binary.
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }

  // A script and a log of its own in the temporary folder; the output goes to out/.
  testing_support::ProgramResult Replay(const std::string& script, const std::string& log,
                                        const std::string& extra = "") {
    // Both streams are temporaries that close at the end of their statements, so the files are
    // complete before the program starts. The log is written in binary so that zero bytes and line
    // ends arrive unchanged.
    std::ofstream(folder / "analysis.lua") << script;
    std::ofstream(folder / "log.csv", std::ios::binary) << log;
    return RunPilewise("replay --script " + ShellQuote((folder / "analysis.lua").string()) +
                       " --log " + ShellQuote((folder / "log.csv").string()) + " --out " +
                       ShellQuote((folder / "out").string()) + " " + extra);
  }

  testing_support::TempDir folder;
};

TEST_F(ReplayCommandTest, TheSampleFillsEveryTable) {
  const auto result = RunPilewise(SampleArguments(folder / "out"));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* name :
       {"BehaviourData.csv", "LogShuffleData.csv", "LogRecallData.csv", "LogMagnetData.csv"}) {
    const std::string text = ReadFile(folder / "out" / name);
    EXPECT_THAT(text, ::testing::StartsWith("userid,userIDGroup,")) << name;
    // The header accounts for one line break, so two mean at least one row of data.
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 2) << name << " has no rows";
  }
  // These counts belong to the sample log and script; changing either means updating them.
  EXPECT_THAT(result.output, HasSubstr("LogRecallData.csv: 7 rows"));
  EXPECT_THAT(result.output, HasSubstr("failed-event table: 5 rows"));
  EXPECT_THAT(result.output, HasSubstr("0 lines skipped"));
}

// The files are CSV as ordinary tools read it: Python's csv module finds the header and the
// same number of cells in every row, and gets texts with commas, quotes and line breaks back
// whole.
TEST_F(ReplayCommandTest, TheFilesLoadInPythonsCsvModuleWithTheirHeaders) {
  if (!testing_support::HasProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(RunPilewise(SampleArguments(folder / "sample")).exitCode, 0);
  // Replay writes to out/, apart from the sample's folder, so the script below can check both. In
  // the raw string, \r\n reaches Lua as an escape and becomes a real line break inside the cell.
  const auto quoted = Replay(R"(
    local r = ReplayManager.LogRecallData()
    r.userid = 'u,1'
    r.userIDGroup = 'the "B" group'
    r.version = '1.4\r\n2'
    r.levelNum = 12
    target:AddRowToReacallTable({ r })
  )",
                             "log\n", "");
  ASSERT_EQ(quoted.exitCode, 0) << quoted.output;
  // The script opens the files with newline="" so that Python leaves the line break inside the
  // quoted cell alone. In the last check the row has 12 for levelNum and 0 for seedNum, which the
  // Lua code never set.
  std::ofstream(folder / "check.py") << R"(import csv, sys
folder, quoted = sys.argv[1], sys.argv[2]
expected = {
    "BehaviourData.csv": ("deathNum", 31),
    "LogShuffleData.csv": ("recallCardNum", 31),
    "LogRecallData.csv": ("recallCardNum", 31),
    "LogMagnetData.csv": ("recallCardNum", 34),
}
for name, (last, width) in expected.items():
    with open(folder + "/" + name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    assert header[:5] == ["userid", "userIDGroup", "levelNum", "seedNum", "version"], header
    assert header[-1] == last and len(header) == width, (name, header)
    assert len(rows) > 1, name
    assert all(len(row) == width for row in rows), name
with open(quoted + "/LogRecallData.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
assert len(rows) == 2, rows
assert rows[1][:5] == ["u,1", 'the "B" group', "12", "0", "1.4\r\n2"], rows[1]
print("csv ok")
)";
  // The first argument is the sample's output and the second is the folder holding the quoted row.
  // A failed Python assert ends with a non-zero exit code.
  const auto check = testing_support::RunShellCommand(
      "python3 " + ShellQuote((folder / "check.py").string()) + " " +
      ShellQuote((folder / "sample").string()) + " " + ShellQuote((folder / "out").string()));
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_THAT(check.output, HasSubstr("csv ok"));
}

TEST_F(ReplayCommandTest, AScriptErrorExitsWithThreeAndKeepsTheRowsAddedBefore) {
  // The row is added before the error is raised, so finding it in the file shows that the tables
  // are written even when the script fails.
  const auto result = Replay(R"(
    local r = ReplayManager.LogRecallData()
    r.userid = "kept"
    target:AddRowToReacallTable({ r })
    error("the analysis broke")
  )",
                             "log\n");
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_THAT(result.output, HasSubstr("the analysis broke"));
  EXPECT_THAT(result.output, HasSubstr("did not run to its end"));
  // The leading line break ties the match to the start of a row after the header.
  EXPECT_THAT(ReadFile(folder / "out" / "LogRecallData.csv"), HasSubstr("\r\nkept,"));
}

TEST_F(ReplayCommandTest, SigintStopsTheScriptAndKeepsItsRows) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  // The row goes in first and the loop never ends by itself, so the signal has to stop the script
  // for this test to finish normally.
  std::ofstream(folder / "analysis.lua") << R"(
    local r = ReplayManager.LogRecallData()
    r.userid = "before the interrupt"
    target:AddRowToReacallTable({ r })
    while true do end
  )";
  std::ofstream(folder / "log.csv") << "log\n";
  const auto result = testing_support::RunPilewiseThenSignal(
      "replay --script " + ShellQuote((folder / "analysis.lua").string()) + " --log " +
          ShellQuote((folder / "log.csv").string()) + " --out " +
          ShellQuote((folder / "out").string()),
      1.0, "INT");
  // An interrupted script gives the same exit code as one that raised an error.
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_THAT(ReadFile(folder / "out" / "LogRecallData.csv"), HasSubstr("before the interrupt"));
}

TEST_F(ReplayCommandTest, ALogThatIsNotTextIsAClearError) {
  // The explicit length of 10 carries the zero byte into the string; the bare literal would stop
  // after "ab". The script asks for the log itself, and the failure ends the run with code 3.
  const auto result = Replay("target:GetReplayData()", std::string("log\nab\0cd\n", 10));
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_THAT(result.output, HasSubstr("line 2 is not text (byte 3 is a zero byte)"));
}

TEST_F(ReplayCommandTest, InputsThatCannotBeUsedExitWithOneBeforeTheScriptRuns) {
  // The printed text is a marker: if it is missing from the output, the input was refused before
  // the script began.
  std::ofstream(folder / "analysis.lua") << "print('the script ran')";
  std::ofstream(folder / "log.csv") << "log\n";
  std::ofstream(folder / "a-file") << "x";
  const std::string script = ShellQuote((folder / "analysis.lua").string());
  const std::string log = ShellQuote((folder / "log.csv").string());
  const std::string out = ShellQuote((folder / "out").string());
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--script " + ShellQuote((folder / "none.lua").string()) + " --log " + log + " --out " + out,
       "the analysis script " + (folder / "none.lua").string() + " is not a file"},
      {"--script " + script + " --block " + ShellQuote((folder / "none").string()) + " --log " +
           log + " --out " + out,
       "the block module"},
      {"--script " + script + " --log " + ShellQuote((folder / "none.csv").string()) + " --out " +
           out,
       "the play log"},
      {"--script " + script + " --log " + log + " --out " +
           ShellQuote((folder / "a-file" / "out").string()),
       "cannot be made"},
      {"--script " + script + " --log " + log + " --out " + out + " --script-timeout nan",
       "not a number of seconds"},
  };
  // Each case spoils one argument and keeps the others usable, so the message can be traced to
  // that argument. The output folder case asks for a folder beneath a regular file, which the file
  // system can't create.
  for (const auto& c : cases) {
    const auto result = RunPilewise("replay " + c.arguments);
    EXPECT_NE(result.exitCode, 0) << c.arguments;
    EXPECT_THAT(result.output, HasSubstr(c.message)) << c.arguments;
    EXPECT_THAT(result.output, Not(HasSubstr("the script ran"))) << c.arguments;
  }
}

TEST_F(ReplayCommandTest, AContentFolderThatCannotBeUsedIsAnInputErrorBeforeTheScriptRuns) {
  std::ofstream(folder / "a-file") << "x";
  const struct {
    std::string folder;
    std::string message;
  } cases[] = {
      {(folder / "none").string(),
       "the content folder " + (folder / "none").string() + " does not exist"},
      {(folder / "a-file").string(),
       "the content folder " + (folder / "a-file").string() + " is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The content folder goes in through the extra arguments, after a valid script and log, so it
    // is the one input at fault.
    const auto result =
        Replay("print('the script ran')", "log\n", "--content " + ShellQuote(c.folder));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.message));
    EXPECT_THAT(result.output, Not(HasSubstr("the script ran")));
  }
}

TEST_F(ReplayCommandTest, ErrorsNameTheScriptGivenAndTheOutputFolder) {
  const auto failed = Replay("local n = nil\nreturn n.field", "log\n");
  EXPECT_EQ(failed.exitCode, 3) << failed.output;
  EXPECT_THAT(failed.output, HasSubstr((folder / "analysis.lua").string() + ":2:"));
  EXPECT_THAT(failed.output, Not(HasSubstr("ReplayAnalyze.lua.txt")));

  // If the path were followed from out/, the file would land in the temporary folder itself, which
  // is where the last check looks. The Lua assert turns a nil result from io.open into an error
  // that ends the script.
  const auto refused = Replay("assert(io.open('../outside.txt', 'w'))", "log\n");
  EXPECT_EQ(refused.exitCode, 3) << refused.output;
  EXPECT_THAT(refused.output, HasSubstr("resolves outside the output folder"));
  EXPECT_FALSE(std::filesystem::exists(folder / "outside.txt"));
}

TEST_F(ReplayCommandTest, AProgressLineFollowsEachThousandLogLines) {
  std::string log = "log\n";
  // 2500 events plus the caption make 2501 lines. The script sees 2500 because the caption is left
  // out, and the unfinished third thousand brings no progress line.
  for (int i = 0; i < 2500; ++i) log += "u1,pick\n";
  const auto result = Replay("assert(#target:GetReplayData() == 2500)", log);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("pilewise replay: 1000 log lines read"));
  EXPECT_THAT(result.output, HasSubstr("pilewise replay: 2000 log lines read"));
  EXPECT_THAT(result.output, Not(HasSubstr("3000 log lines")));
}

TEST_F(ReplayCommandTest, HelpNamesTheOptionsAndTheFiles) {
  const auto result = RunPilewise("replay --help");
  EXPECT_EQ(result.exitCode, 0);
  // Looks for fragments rather than the whole text, so the help can be reworded as long as these
  // names stay in it.
  for (const char* text :
       {"--script", "--block", "--log", "--out", "--content", "LogRecallData.csv", "Exit codes"}) {
    EXPECT_THAT(result.output, HasSubstr(text));
  }
}

}  // namespace
