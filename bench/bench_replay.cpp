/*
 * Compares the time ReplayManager takes to append recall rows and write its CSV file with that of
 * a hand-written formatter producing the same bytes. Both sides read the same rows from Records(),
 * and FileText() holds the analyser's own output as the reference. After its loop each benchmark
 * reads its last file back and reports an error if the text differs, so a ratio compares equal
 * work. The files go to subfolders of one temporary folder, which is removed when the program ends
 * normally.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/replay_manager.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr int kRows = 100000;

// A folder for the files of the whole run.
class BenchFolder {
 public:
  // The process id in the name keeps runs that go on at the same time out of each other's files.
  BenchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("pilewise-bench-replay-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~BenchFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of a destructor,
    // which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder in its destructor while the first object still uses it.
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Made on first use and destroyed at program exit, so the folder outlasts the benchmarks that
// write to it.
const BenchFolder& Folder() {
  static const BenchFolder folder;
  return folder;
}

// Recall rows as an analysis script makes them: player ids and groups, a version, a level and
// seed, and small counts for the rest.
const std::vector<ReplayManager::LogRecallData>& Records() {
  static const auto records = [] {
    // The fixed seed makes the rows repeatable. They are built once, on the first call, which both
    // benchmarks make before their loops.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<std::int32_t> count(0, 40);
    std::vector<ReplayManager::LogRecallData> made(kRows);
    for (int i = 0; i < kRows; ++i) {
      auto& r = made[static_cast<std::size_t>(i)];
      // 5000 different ids, u1000000 to u1004999, with 20 rows each. Since 5000 is even, an id
      // keeps the same parity of i and thus stays in one group.
      r.userid = "u" + std::to_string(1000000 + i % 5000);
      r.userIDGroup = i % 2 == 0 ? "A" : "B";
      r.levelNum = 1 + i % 300;
      r.seedNum = 100000 + static_cast<std::int32_t>(random() % 900000);
      r.version = "1.4.2";
      for (std::int32_t* field : {&r.entryTimes,
                                  &r.itemTimes,
                                  &r.answerNum,
                                  &r.removeHiddenCard,
                                  &r.removeOpenCard,
                                  &r.removeOpenHiddenCard,
                                  &r.handCardNum,
                                  &r.handCardPair,
                                  &r.handCardInvalid,
                                  &r.solutionNum,
                                  &r.floorMin,
                                  &r.floorMax,
                                  &r.solutionCardNumMin,
                                  &r.solutionOpenHiddenCard,
                                  &r.hiddenSolutionNum,
                                  &r.hiddenCardMin,
                                  &r.solutionNum2,
                                  &r.floorMin2,
                                  &r.floorMax2,
                                  &r.solutionCardNumMin2,
                                  &r.solutionOpenHiddenCard2,
                                  &r.hiddenSolutionNum2,
                                  &r.hiddenCardMin2,
                                  &r.invalidSolution,
                                  &r.invalidCardNum,
                                  &r.recallCardNum}) {
        *field = count(random);
      }
    }
    return made;
  }();
  return records;
}

// Binary mode keeps \r\n as written, so the comparison is byte for byte. A file that cannot be
// opened gives an empty text, not an exception.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file the analyser writes for the records, which the baseline must write too.
const std::string& FileText() {
  // Made once by an analyser with its own folder, so neither benchmark overwrites the reference.
  static const std::string text = [] {
    ReplayManager manager;
    manager.outputFolder = Folder().path() / "reference";
    std::filesystem::create_directories(manager.outputFolder);
    manager.SetTableColums();
    manager.AddRowToReacallTable(Records());
    return ReadFile(manager.outputFolder / ReplayManager::kRecallFile);
  }();
  return text;
}

// A fresh analyser per iteration (its rows stay for its life); only the row-adding call is
// timed: 100,000 rows appended to the recall table, then its file written whole.
void BM_AppendRecallRowsAndWrite(benchmark::State& state) {
  const auto& records = Records();
  const auto folder = Folder().path() / "measured";
  std::filesystem::create_directories(folder);
  for (auto _ : state) {
    // Making the analyser and setting its columns stay outside the time. The inner block ends
    // while the timer is stopped, so destroying the 100,000 rows is not counted either. The timer
    // must run again at the end of the iteration, as the next one begins by pausing it.
    state.PauseTiming();
    {
      ReplayManager manager;
      manager.outputFolder = folder;
      manager.SetTableColums();
      state.ResumeTiming();
      manager.AddRowToReacallTable(records);
      state.PauseTiming();
      benchmark::DoNotOptimize(manager.logRecallDataTable.RowCount());
    }
    state.ResumeTiming();
  }
  // Each iteration starts with an empty analyser and replaces the file, so the last file must
  // equal the reference whatever the number of iterations.
  if (ReadFile(folder / ReplayManager::kRecallFile) != FileText()) {
    state.SkipWithError("the measured side wrote another text than the baseline");
  }
}
BENCHMARK(BM_AppendRecallRowsAndWrite)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

// A text cell as CSV wants it: quoted, with its quotes doubled, when it holds a separator.
// `out` has room for twice the text and two quotes.
char* PutText(char* out, const std::string& text) {
  // Most cells take this short way and are copied as they are. Otherwise a\"b, three characters,
  // becomes \"a\"\"b\", six characters. The result points just past the last character written; no
  // terminator is added.
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return std::copy(text.begin(), text.end(), out);
  }
  *out++ = '"';
  for (const char c : text) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
}

constexpr std::size_t kNumberRoom = 12;  // "-2147483648" and its comma

// The longest 32-bit number has 11 characters, so the conversion cannot run out of room and its
// error code needs no check.
char* PutNumber(char* out, std::int32_t value) {
  return std::to_chars(out, out + kNumberRoom, value).ptr;
}

// The same records formatted by hand into one text, written to a temporary file and renamed
// over the table's file, as the analyser does.
void BM_FormatByHandAndRename(benchmark::State& state) {
  const auto& records = Records();
  const std::string& reference = FileText();
  // The header line is taken from the reference with its line end, so the timed loop only copies
  // it and formats just the rows.
  const std::string header = reference.substr(0, reference.find("\r\n") + 2);
  const auto folder = Folder().path() / "baseline";
  std::filesystem::create_directories(folder);
  const auto file = folder / ReplayManager::kRecallFile;
  auto part = file;
  part += ".part";
  std::string text;
  for (auto _ : state) {
    // Each row is made in place, in room sized for its longest form and grown as needed.
    std::size_t used = header.size();
    // The text keeps its size between iterations and never shrinks, so growth is paid for in the
    // first one only. `used` marks the real end; what lies behind it is left over and is not
    // written to the file.
    text.resize(std::max(text.size(), used));
    std::copy(header.begin(), header.end(), text.begin());
    for (const auto& r : records) {
      // Allows for texts with every character doubled, three pairs of quotes, 28 numbers (level,
      // seed and the 26 counts below) and the line end. For u1000000, A and 1.4.2 that makes 28 +
      // 6 + 336 + 2 = 372 bytes.
      const std::size_t longest = 2 * (r.userid.size() + r.userIDGroup.size() + r.version.size()) +
                                  6 + 28 * kNumberRoom + 2;
      if (text.size() < used + longest) text.resize(2 * (used + longest));
      // Taken after the resize, which may move the buffer and would leave an earlier pointer
      // dangling.
      char* out = text.data() + used;
      out = PutText(out, r.userid);
      *out++ = ',';
      out = PutText(out, r.userIDGroup);
      *out++ = ',';
      out = PutNumber(out, r.levelNum);
      *out++ = ',';
      out = PutNumber(out, r.seedNum);
      *out++ = ',';
      out = PutText(out, r.version);
      // The order is that of the table's columns. A swapped or missing field shows up as a
      // differing text after the loop.
      for (const std::int32_t value : {r.entryTimes,
                                       r.itemTimes,
                                       r.answerNum,
                                       r.removeHiddenCard,
                                       r.removeOpenCard,
                                       r.removeOpenHiddenCard,
                                       r.handCardNum,
                                       r.handCardPair,
                                       r.handCardInvalid,
                                       r.solutionNum,
                                       r.floorMin,
                                       r.floorMax,
                                       r.solutionCardNumMin,
                                       r.solutionOpenHiddenCard,
                                       r.hiddenSolutionNum,
                                       r.hiddenCardMin,
                                       r.solutionNum2,
                                       r.floorMin2,
                                       r.floorMax2,
                                       r.solutionCardNumMin2,
                                       r.solutionOpenHiddenCard2,
                                       r.hiddenSolutionNum2,
                                       r.hiddenCardMin2,
                                       r.invalidSolution,
                                       r.invalidCardNum,
                                       r.recallCardNum}) {
        *out++ = ',';
        out = PutNumber(out, value);
      }
      *out++ = '\r';
      *out++ = '\n';
      used = static_cast<std::size_t>(out - text.data());
    }
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr) throw std::runtime_error("cannot write " + part.string());
    const std::size_t written = std::fwrite(text.data(), 1, used, out);
    // Closing comes first in the condition, so the file is closed even after a short write. Its
    // result matters because buffered bytes may reach the disk, and fail, only then.
    if (std::fclose(out) != 0 || written != used) {
      throw std::runtime_error("cannot write " + part.string());
    }
    // Both names are in the same folder and so on one file system, where the rename replaces the
    // old file in one step.
    std::filesystem::rename(part, file);
  }
  if (ReadFile(file) != reference) {
    state.SkipWithError("the baseline wrote another text than the analyser");
  }
}
BENCHMARK(BM_FormatByHandAndRename)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Runs the benchmarks before their medians are read for the ratio below.
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("replay.csv_overhead",
                            bench_support::Median("BM_AppendRecallRowsAndWrite"),
                            bench_support::Median("BM_FormatByHandAndRename"), 3.0);
  return 0;
}
