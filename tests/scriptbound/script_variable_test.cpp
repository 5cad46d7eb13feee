/*
 * Checks that TrimmedName strips white space, Unicode kinds included, from both ends of a UTF-8
 * name and leaves the rest byte for byte. Each case pairs an input with the text to be stored, and
 * one parameterised test compares them.
 */
#include "scriptbound/script_variable.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TrimCase {
  const char* what;
  std::string name;
  std::string stored;
};

void PrintTo(const TrimCase& tried, std::ostream* out) { *out << tried.what; }

class TrimmedNameTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimmedNameTest, StoresTheNameWithoutWhiteSpaceAtItsEnds) {
  EXPECT_EQ(TrimmedName(GetParam().name), GetParam().stored);
}

// The last three cases are malformed UTF-8. E3 80 is the start of U+3000 (E3 80 80) without its
// last byte, and C0 A0 would decode to a plain space, 0x20, if overlong forms were accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimmedNameTest,
    ::testing::Values(TrimCase{"ascii", " \t speed \r\n", "speed"},
                      TrimCase{"only ascii blanks", " \t\v\f ", ""},
                      TrimCase{"only no-break spaces", "\u00A0\u00A0", ""},
                      TrimCase{"only full-width spaces", "\u3000\u3000", ""},
                      TrimCase{"every kind at once",
                               "\u0085\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000", ""},
                      TrimCase{"mixed around a name", "\u3000 \u00A0speed\u2009\u3000", "speed"},
                      TrimCase{"inner white space stays", "\u3000max speed\u00A0", "max speed"},
                      TrimCase{"full-width letters are not white space", "\uFF41\u3000", "\uFF41"},
                      TrimCase{"zero-width space is not white space", "\u200B", "\u200B"},
                      TrimCase{"a lead byte cut off is kept", "speed\xE3\x80", "speed\xE3\x80"},
                      TrimCase{"a stray continuation byte is kept", "\x80speed", "\x80speed"},
                      TrimCase{"an overlong space is kept", "\xC0\xA0speed", "\xC0\xA0speed"}),
    [](const ::testing::TestParamInfo<TrimCase>& tested) {
      // GoogleTest allows only letters, digits and underscores in a case name, so "no-break
      // spaces" becomes "no_break_spaces".
      std::string name = tested.param.what;
      for (char& c : name) {
        if (c == ' ' || c == '-') c = '_';
      }
      return name;
    });

}  // namespace
