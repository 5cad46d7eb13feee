/*
 * Checks a status line that stays at the bottom of a terminal while log lines are written above
 * it. Show draws text and tail, Clear removes them, and entries sent through the static Log reach
 * the same stream while the status line object exists. The output is captured in a string stream,
 * and width and time come from fixture fields, so clipping and redraw limits can be tested without
 * a terminal or waiting.
 */
#include "platform/engine/log_status_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "platform/engine/log.hpp"

namespace {

using engine::Log;
using engine::LogStatusLine;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Carriage return, then the ANSI sequence that erases the whole row, so a shorter text leaves
// nothing of a longer one behind.
constexpr const char* kErase = "\r\x1b[2K";

// A status line on a string stream, with a terminal width and a clock the test sets.
class LogStatusLineTest : public ::testing::Test {
 protected:
  // The callbacks read the fixture's fields at each call, so a test can change the width or the
  // time after the line was made. The line must not outlive the fixture.
  std::unique_ptr<LogStatusLine> Make() {
    return std::make_unique<LogStatusLine>(
        out, [this] { return columns; }, [this] { return now; });
  }
  std::string Take() {
    std::string text = out.str();
    out.str({});
    return text;
  }

  std::ostringstream out;
  int columns = 80;
  // An hour past the clock's zero, so a time point left at its default value lies well in the
  // past.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
};

TEST_F(LogStatusLineTest, ALogLineIsWrittenAboveTheLineWhichIsDrawnAgainAfterIt) {
  auto line = Make();
  line->Show("Loading 1M/2M.", "  [##..] 50%");
  EXPECT_EQ(Take(), std::string(kErase) + "Loading 1M/2M.  [##..] 50%");

  Log::Warning("slow server");
  // The bar is erased first so the message starts on an empty row; its newline then moves the bar
  // one row down.
  EXPECT_EQ(Take(), std::string(kErase) + "[warning] slow server\n" + kErase +
                        "Loading 1M/2M.  [##..] 50%");

  line.reset();
  EXPECT_EQ(Take(), kErase) << "the end of the run leaves no bar behind";
}

TEST_F(LogStatusLineTest, WithoutALineTheEchoIsThePlainOne) {
  auto line = Make();
  Log::Exception("it broke", "at frame 3");
  // With nothing shown there is nothing to erase, so the entry is written without control
  // sequences. The same holds again after Clear.
  EXPECT_EQ(Take(), "[exception] it broke\nat frame 3\n");
  line.reset();
  EXPECT_EQ(Take(), "");

  line = Make();
  line->Show("Checking", " 0%");
  line->Clear();
  EXPECT_EQ(Take(), std::string(kErase) + "Checking 0%" + kErase);
  Log::Info("after the scene");
  EXPECT_EQ(Take(), "[info] after the scene\n");
}

TEST_F(LogStatusLineTest, TheTextIsClippedToTheTerminalSoTheTailStaysWhole) {
  auto line = Make();
  // The tail takes 4 of the 11 columns, which leaves 7 for the text: "abcdefg".
  columns = 12;  // 11 usable: the last column is never written
  line->Show("abcdefghijklmnop", " 42%");
  EXPECT_EQ(Take(), std::string(kErase) + "abcdefg 42%");

  columns = 4;  // narrower than the tail: what fits of the tail
  // Time moves on before each further Show, as the redraw interval would otherwise hold the
  // drawing back.
  now += 1s;
  line->Show("abc", " 100%");
  EXPECT_EQ(Take(), std::string(kErase) + " 10");

  columns = 0;
  now += 1s;
  line->Show("abc", "def");
  EXPECT_EQ(Take(), kErase);
}

struct ClipCase {
  const char* name;
  const char* text;
  // The full width to fill; unlike Show, Clip does not keep a last column free.
  int columns;
  const char* shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ClipCase& value, std::ostream* out) { *out << value.name; }

class LogStatusLineClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(LogStatusLineClip, ShowsWhatFitsAsPlainCharacters) {
  EXPECT_EQ(LogStatusLine::Clip(GetParam().text, GetParam().columns), GetParam().shown);
}

// Widths count columns, not bytes: two wide characters fill 4 of 5 columns and a third would need
// 6, so the cut comes early. In broken UTF-8 each bad byte becomes its own question mark, so the
// two bytes of an unfinished sequence give two. The C1 literal is split because a hex escape would
// otherwise take in the digit 2 that follows.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogStatusLineClip,
    ::testing::Values(ClipCase{"fits", "Download completed.", 40, "Download completed."},
                      ClipCase{"ascii cut", "Download completed.", 8, "Download"},
                      ClipCase{"ellipsis is one column", "Lade…x", 5, "Lade…"},
                      ClipCase{"wide characters take two", "リソースの更新", 5, "リソ"},
                      ClipCase{"combining mark takes none", "Cafe\xcc\x81!", 5, "Cafe\xcc\x81!"},
                      ClipCase{"controls become spaces", "a\nb\x1b[2Jc\r\t", 20, "a b [2Jc  "},
                      ClipCase{"C1 control becomes a space",
                               "a\xc2\x9b"
                               "2J",
                               20, "a 2J"},
                      ClipCase{"broken UTF-8 is a question mark", "a\xe3\x83z\xff", 20, "a??z?"},
                      ClipCase{"overlong form is refused", "\xc0\xaf", 20, "??"},
                      ClipCase{"cut never splits a character", "äöü", 2, "äö"},
                      ClipCase{"no room", "abc", 0, ""}));

TEST_F(LogStatusLineTest, HiddenLinesAreLeftOutOnlyWhileTheLineIsShown) {
  auto line = Make();
  line->HideWhileShown(
      [](const engine::LogEntry& entry) { return entry.message.starts_with("frame "); });
  line->Show("Loading", " 1%");
  Take();
  // A hidden entry causes no output at all, not even a redraw, so the text taken below holds only
  // the second entry.
  Log::Info("frame 1");
  Log::Info("done");
  const std::string shown = Take();
  EXPECT_THAT(shown, Not(HasSubstr("frame 1")));
  EXPECT_EQ(shown, std::string(kErase) + "[info] done\n" + kErase + "Loading 1%");

  // The filter stays set, but with no line shown it no longer applies.
  line->Clear();
  Take();
  Log::Info("frame 2");
  EXPECT_EQ(Take(), "[info] frame 2\n");
}

TEST_F(LogStatusLineTest, RedrawsOnlyChangesAndNotMoreOftenThanTheInterval) {
  auto line = Make();
  line->Show("Loading", " 1%");
  EXPECT_EQ(Take(), std::string(kErase) + "Loading 1%");
  now += 1s;
  line->Show("Loading", " 1%");
  EXPECT_EQ(Take(), "") << "the same line is not drawn again";

  line->Show("Loading", " 2%");
  EXPECT_EQ(Take(), std::string(kErase) + "Loading 2%");
  // Changes 10 ms and 20 ms after the last drawing are held back, not queued.
  now += 10ms;
  line->Show("Loading", " 2.5%");
  EXPECT_EQ(Take(), "") << "too soon after the last drawing";
  now += 10ms;
  line->Show("Loading", " 3%");
  EXPECT_EQ(Take(), "");
  // The text equals that of the previous Show but not what is on screen. The comparison is with
  // the last drawing, otherwise 3% would never appear.
  now += LogStatusLine::kRedrawInterval;
  line->Show("Loading", " 3%");
  EXPECT_EQ(Take(), std::string(kErase) + "Loading 3%") << "the change held back is drawn";

  now += 1ms;
  line->Show("Loading", " 4%");
  EXPECT_EQ(Take(), "");
  // The log line forces a redraw within the interval, and it uses the 4% that was held back.
  Log::Info("news");
  EXPECT_EQ(Take(), std::string(kErase) + "[info] news\n" + kErase + "Loading 4%")
      << "a log line draws the latest text";
}

}  // namespace
