/*
 * Checks the table that collects replay rows as CSV text, and the function that writes it to disk,
 * without a Lua runtime or an engine. Cells go in by AddRow and come out through Row, RowText and
 * Header; WriteCsvFile then puts the header and the rows into a file. Two promises run through the
 * tests: a refused row leaves the table as it was, and a failed write leaves what was on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "replay/replay_csv_file.hpp"
#include "replay/replay_table.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::HasSubstr;

// Binary mode keeps the carriage returns, which are part of what the file tests compare.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr std::array<std::string_view, 3> kColumns = {"userid", "levelNum", "version"};

TEST(ReplayTableTest, RowsAreTheirCellsJoinedByCommasWithUnsetCellsEmpty) {
  ReplayTable table(kColumns);
  table.AddRow(
      std::array{ReplayCell::Text("u1"), ReplayCell::Integer(12), ReplayCell::Text("1.4")});
  table.AddRow(std::array{
      ReplayCell{}, ReplayCell::Integer(std::numeric_limits<std::int32_t>::min()), ReplayCell{}});
  // A row of unset cells still needs its two commas, or readers would see fewer cells than the
  // header has.
  table.AddRow(std::array{ReplayCell{}, ReplayCell{}, ReplayCell{}});
  EXPECT_EQ(table.Header(), "userid,levelNum,version");
  ASSERT_EQ(table.RowCount(), 3U);
  EXPECT_EQ(table.Row(0), "u1,12,1.4");
  EXPECT_EQ(table.Row(1), ",-2147483648,");
  EXPECT_EQ(table.Row(2), ",,");
  EXPECT_EQ(table.RowText(), "u1,12,1.4\r\n,-2147483648,\r\n,,\r\n");
}

TEST(ReplayTableTest, IntegersAreWrittenInDecimal) {
  // The values sit where the digit count changes, such as 9 and 10 or 99 and 100, and at both ends
  // of the range. The minimum is the delicate one: 2147483648 does not fit in 32 signed bits, so
  // the sign cannot be removed by negating the value.
  const struct {
    std::int32_t value;
    std::string_view text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {9, "9"},
      {10, "10"},
      {42, "42"},
      {99, "99"},
      {100, "100"},
      {-1, "-1"},
      {-10, "-10"},
      {884213, "884213"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  ReplayTable table(std::array<std::string_view, 2>{"n", "after"});
  for (const auto& c : cases) {
    // The cell after the number shows that it ends where it should, with no stray or missing
    // character before the comma.
    table.AddRow(std::array{ReplayCell::Integer(c.value), ReplayCell::Text("x")});
    EXPECT_EQ(table.Row(table.RowCount() - 1), std::string(c.text) + ",x") << c.value;
  }
}

// Text that would break its line is quoted as RFC 4180 says; every other text is written as it
// is, spaces, other punctuation and non-ASCII letters included.
TEST(ReplayTableTest, OnlyTextsHoldingACommaAQuoteOrALineBreakAreQuoted) {
  // A quoted cell gets quotes around it and each quote inside is doubled, so a single quote
  // character becomes four: one to open, two for itself and one to close. Line breaks stay as they
  // are inside the quotes. Leading and trailing spaces do not call for quoting.
  const struct {
    std::string_view text;
    std::string_view cell;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {" spaced out; 'single' ", " spaced out; 'single' "},
      {"组A", "组A"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"all,\"of\r\nthem", "\"all,\"\"of\r\nthem\""},
  };
  for (const auto& c : cases) {
    ReplayTable table(std::array<std::string_view, 2>{"a", "b"});
    table.AddRow(std::array{ReplayCell::Text(c.text), ReplayCell::Integer(7)});
    EXPECT_EQ(table.Row(0), std::string(c.cell) + ",7") << "text: " << c.text;
  }
}

TEST(ReplayTableTest, ARowWithAnotherCountOfCellsIsRefused) {
  ReplayTable table(kColumns);
  // One cell for three columns is refused before anything is stored, so both the row count and the
  // text stay empty.
  EXPECT_THROW(table.AddRow(std::array{ReplayCell::Integer(1)}), std::invalid_argument);
  EXPECT_EQ(table.RowCount(), 0U);
  EXPECT_EQ(table.RowText(), "");
}

TEST(ReplayTableTest, ARowPastTheLimitIsRefusedAndTheTableStaysAsItWas) {
  // The first row is "u1,1,1" with its line end, 8 bytes. The second would take 30 + 4 + 2 = 36,
  // so the two rows alone come to 44, past the limit of 40.
  ReplayTable table(kColumns, 40);
  table.AddRow(std::array{ReplayCell::Text("u1"), ReplayCell::Integer(1), ReplayCell::Text("1")});
  try {
    table.AddRow(std::array{ReplayCell::Text(std::string(30, 'x')), ReplayCell::Integer(2),
                            ReplayCell::Text("1")});
    ADD_FAILURE() << "a row past the limit was taken";
  } catch (const std::length_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("limit of 40 bytes"));
  }
  // The text is compared as well as the count, since a row given up halfway could leave some of
  // its cells behind.
  EXPECT_EQ(table.RowCount(), 1U);
  EXPECT_EQ(table.RowText(), "u1,1,1\r\n");
}

TEST(ReplayTableTest, TheFileIsTheHeaderThenTheRowsEachEndedByCrLf) {
  testing_support::TempDir folder;
  ReplayTable table(kColumns);
  table.AddRow(std::array{ReplayCell::Text("u1"), ReplayCell::Integer(3), ReplayCell::Text("1.4")});
  WriteCsvFile(table, folder / "t.csv");
  EXPECT_EQ(ReadFile(folder / "t.csv"), "userid,levelNum,version\r\nu1,3,1.4\r\n");
  // Rewritten whole: what was in the file before is gone.
  std::ofstream(folder / "t.csv") << "stale text that is longer than the table's own";
  // The old text is 46 bytes and the table's is 35, so writing over it without cutting the file
  // short would leave a tail.
  WriteCsvFile(table, folder / "t.csv");
  EXPECT_EQ(ReadFile(folder / "t.csv"), "userid,levelNum,version\r\nu1,3,1.4\r\n");
  // The folder must hold t.csv and nothing else, so a temporary file used during the write has to
  // be gone once it succeeds.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "a part file was left behind";
}

TEST(ReplayTableTest, ATableWithoutColumnsGivesAnEmptyFile) {
  testing_support::TempDir folder;
  std::ofstream(folder / "empty.csv") << "old";
  // Without columns there is no header line, not even a bare line end, yet the file is still
  // written and the old text goes.
  WriteCsvFile(ReplayTable(), folder / "empty.csv");
  EXPECT_TRUE(std::filesystem::exists(folder / "empty.csv"));
  EXPECT_EQ(ReadFile(folder / "empty.csv"), "");
}

TEST(ReplayTableTest, AFileThatCannotBeWrittenThrowsNamingItAndKeepsWhatWasThere) {
  testing_support::TempDir folder;
  ReplayTable table(kColumns);
  try {
    // The writer does not create folders; the message has to carry both the path and the system's
    // reason, so that a user can tell what to make.
    WriteCsvFile(table, folder / "missing" / "t.csv");
    ADD_FAILURE() << "a file in a missing folder was written";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("missing/t.csv"));
    EXPECT_THAT(error.what(), HasSubstr("No such file or directory"));
  }
  // A folder where the file should be: the write fails and the folder stays.
  std::filesystem::create_directory(folder / "taken.csv");
  std::ofstream(folder / "taken.csv" / "inside") << "kept";
  // A non-empty folder cannot be replaced by a file, and the failed attempt must not remove what
  // is inside it.
  EXPECT_THROW(WriteCsvFile(table, folder / "taken.csv"), std::runtime_error);
  EXPECT_EQ(ReadFile(folder / "taken.csv" / "inside"), "kept");
}

}  // namespace
