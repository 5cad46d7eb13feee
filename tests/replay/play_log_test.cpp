/*
 * Feeds small logs to PlayLog::Split and PlayLog::Read and checks the lines, warnings and errors
 * that come back. Bytes that are not UTF-8 are repaired with a warning, while a zero byte, an
 * overlong line or a missing file throws PlayLogError. Line and byte numbers in messages start at
 * 1 and count the raw text, including lines that are later left out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "replay/play_log.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

TEST(PlayLogTest, EmptyLinesAndTheCaptionLogAreLeftOut) {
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
  // LF, CR and CRLF each end a line, and a leading byte order mark is ignored. A line is dropped
  // as the caption only if it is exactly "log", wherever it stands; "logs", " log" and "log "
  // stay.
  for (const auto& c : cases) {
    EXPECT_EQ(PlayLog::Split(c.text), c.lines) << "log: " << c.text;
  }
}

TEST(PlayLogTest, ALogWithAZeroByteIsRefusedNamingTheLine) {
  try {
    PlayLog::Split(std::string_view("log\nab\0c\n", 9), "log.csv");
    ADD_FAILURE() << "a zero byte was taken as text";
  } catch (const PlayLogError& error) {
    EXPECT_THAT(error.what(), HasSubstr("log.csv: line 2 is not text (byte 3 is a zero byte)"));
  }
}

// One bad byte in a log of many players' events must not cost the analysis of the rest: each
// byte that is not UTF-8 reads as U+FFFD, and one warning names the first line holding one.
TEST(PlayLogTest, BytesThatAreNotUtf8AreReplacedWithOneWarningNamingTheFirstLine) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  const struct {
    std::string_view text;
    Lines lines;
    std::string_view warning;
  } cases[] = {
      {"log\nok\n\xff\xfe,1\nnext\n\xc3",
       {"ok", kReplacement + kReplacement + ",1", "next", kReplacement},
       "log.csv: line 3 holds bytes that are not UTF-8 (byte 1 first)"},
      {"a\xc3",
       {"a" + kReplacement},
       "log.csv: line 1 holds bytes that are not UTF-8 (byte 2 first)"},
      {"\xc0\xafx", {kReplacement + kReplacement + "x"}, "line 1"},
      {"\xed\xa0\x80s", {kReplacement + kReplacement + kReplacement + "s"}, "line 1"},
      {"\xf4\x90\x80\x80p",
       {kReplacement + kReplacement + kReplacement + kReplacement + "p"},
       "line 1"},
      {"组\xe7\xbb,\xe7\xbb\x84", {"组" + kReplacement + kReplacement + ",组"}, "(byte 4 first)"},
  };
  // Overlong forms, surrogates and values above U+10FFFF count as invalid too, with one
  // replacement per byte: ED A0 80 becomes three.
  for (const auto& c : cases) {
    testing_support::LogCapture log;
    EXPECT_EQ(PlayLog::Split(c.text, "log.csv"), c.lines) << "log: " << c.text;
    ASSERT_EQ(log.messages().size(), 1U) << "log: " << c.text;
    EXPECT_EQ(log.Count(engine::LogType::Warning, log.messages()[0]), 1);
    EXPECT_THAT(log.messages()[0], HasSubstr(c.warning));
  }
  testing_support::LogCapture log;
  // Valid sequences of two, three and four bytes must pass without a message.
  PlayLog::Split("log\n组,ü,\xf0\x9f\x98\x80\n", "log.csv");
  EXPECT_THAT(log.messages(), ::testing::IsEmpty());
}

TEST(PlayLogTest, ALineLongerThanTheLimitIsRefused) {
  const std::string text = "log\n" + std::string(PlayLog::kMaxLineBytes + 1, 'x') + "\n";
  EXPECT_THROW(PlayLog::Split(text), PlayLogError);
  // The limit is inclusive: exactly kMaxLineBytes is accepted, even with no line end after it.
  EXPECT_EQ(PlayLog::Split("log\n" + std::string(PlayLog::kMaxLineBytes, 'x')).size(), 1U);
}

TEST(PlayLogTest, ProgressIsToldAfterEachThousandLinesRead) {
  std::string text = "log\n";
  // With the caption this makes 2500 lines, so the last 500 bring no further call.
  for (int i = 1; i < 2500; ++i) text += "e" + std::to_string(i) + "\n";
  std::vector<std::size_t> told;
  const auto lines = PlayLog::Split(text, "log", [&](std::size_t read) { told.push_back(read); });
  EXPECT_EQ(lines.size(), 2499U);
  EXPECT_THAT(told, ElementsAre(1000U, 2000U));
}

TEST(PlayLogTest, AFileIsReadWholeAndAMissingOneIsAnError) {
  testing_support::TempDir folder;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Read opens it. Binary mode keeps the CRLF ends as written.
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
