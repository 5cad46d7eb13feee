/*
 * Checks how PlayLog cuts a log into lines: it splits at each style of line end, leaves out empty
 * lines and the caption, and throws PlayLogError for text it cannot accept. Split works on text in
 * memory and Read on a file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "replay/play_log.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

TEST(PlayLogTest, EmptyLinesAndTheCaptionLogAreLeftOut) {
  // The caption is dropped only when log is the whole line, but not only at the top: in the fifth
  // case the last line goes while the ones with a space or an extra letter stay. A byte order mark
  // is removed before the comparison.
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"log\n\na,b", {"a,b"}},
      {"log\r\n\r\na,b\r\n", {"a,b"}},
      {"log\ra,b\rc", {"a,b", "c"}},
      {"\xEF\xBB\xBFlog\nx", {"x"}},
      {"logs\n log\nlog \nlog", {"logs", " log", "log "}},
      {"", {}},
      {"\n\r\n\r", {}},
      {"first\n\n\nlast\n", {"first", "last"}},
      {"组,1\n", {"组,1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayLog::Split(c.text), c.lines) << "log: " << c.text;
  }
}

TEST(PlayLogTest, ALogThatIsNotTextIsRefusedNamingTheLine) {
  // Lines and bytes count from 1, and the caption counts as a line. The first text needs its
  // length of 9 given, since a plain literal would end at the zero byte.
  const struct {
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {std::string_view("log\nab\0c\n", 9), "line 2 is not text (byte 3 is a zero byte)"},
      {"log\nok\n\xff\xfe", "line 3 is not text (byte 1 is not UTF-8)"},
      {"a\xc3", "line 1 is not text (byte 2 is not UTF-8)"},
      {"\xc0\xafoverlong", "line 1 is not text"},
      {"\xed\xa0\x80surrogate", "line 1 is not text"},
      {"\xf4\x90\x80\x80past", "line 1 is not text"},
  };
  for (const auto& c : cases) {
    try {
      PlayLog::Split(c.text, "log.csv");
      ADD_FAILURE() << "taken as text: " << c.text;
    } catch (const PlayLogError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
      EXPECT_THAT(error.what(), HasSubstr("log.csv"));
    }
  }
}

TEST(PlayLogTest, ALineLongerThanTheLimitIsRefused) {
  const std::string text = "log\n" + std::string(PlayLog::kMaxLineBytes + 1, 'x') + "\n";
  EXPECT_THROW(PlayLog::Split(text), PlayLogError);
  // A line of exactly the limit is still taken.
  EXPECT_EQ(PlayLog::Split("log\n" + std::string(PlayLog::kMaxLineBytes, 'x')).size(), 1U);
}

TEST(PlayLogTest, ProgressIsToldAfterEachThousandLinesRead) {
  std::string text = "log\n";
  for (int i = 1; i < 2500; ++i) text += "e" + std::to_string(i) + "\n";
  std::vector<std::size_t> told;
  const auto lines = PlayLog::Split(text, "log", [&](std::size_t read) { told.push_back(read); });
  EXPECT_EQ(lines.size(), 2499U);
  // The last, incomplete thousand is not reported.
  EXPECT_THAT(told, ElementsAre(1000U, 2000U));
}

TEST(PlayLogTest, AFileIsReadWholeAndAMissingOneIsAnError) {
  testing_support::TempDir folder;
  // Binary mode keeps the line ends as written on every platform.
  std::ofstream(folder / "log.csv", std::ios::binary) << "log\r\n\r\nu1,start\r\nu1,win\r\n";
  EXPECT_THAT(PlayLog::Read(folder / "log.csv"), ElementsAre("u1,start", "u1,win"));
  try {
    PlayLog::Read(folder / "none.csv");
    ADD_FAILURE() << "a missing file was read";
  } catch (const PlayLogError& error) {
    EXPECT_THAT(error.what(), HasSubstr("none.csv: cannot be read"));
  }
}

}  // namespace
