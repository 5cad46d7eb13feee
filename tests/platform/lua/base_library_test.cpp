/*
 * Runs short Lua expressions against the bound date, time span, text, conversion and culture
 * classes and compares the text that comes back. The fixture turns a table row into a chunk; rows
 * that must work are compared whole, and rows that must fail are matched on part of the error
 * message. The clock test brackets the script's reading between two host readings, and the culture
 * test swaps in a device profile for as long as its scope object lives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/date_time.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;

// Subtracting two dates and asking a time zone for its offset both hand a time span to the script,
// so RegisterTimeSpan belongs in the list beside them.
constexpr std::array<lua::Runtime::Binder, 6> kBinders{
    &lua::RegisterConvert,  &lua::RegisterString,       &lua::RegisterTimeSpan,
    &lua::RegisterDateTime, &lua::RegisterTimeZoneInfo, &lua::RegisterCultureInfo};

class BaseLibraryTest : public LuaFixture {
 protected:
  BaseLibraryTest() : LuaFixture(kBinders) {}

  // The argument lands inside a call, so it has to be an expression and not a statement. tostring
  // writes an integer as 29 and a float as 29.0, so the expected text also fixes which kind of
  // number a member returns.
  std::string Text(const std::string& expression) {
    return Run("return tostring(" + expression + ")").at(0).AsString();
  }
  struct Case {
    const char* expression;
    const char* expected;
  };
  void Expect(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Text(c.expression), c.expected) << c.expression;
  }
  // Passes the text on without the return tostring wrapper, so a row may be a statement such as an
  // assignment. Lua refuses a bare arithmetic expression as a statement, which is why rows that
  // add or negate begin with return.
  void ExpectErrors(std::span<const Case> cases) {
    for (const Case& c : cases)
      EXPECT_THAT(ErrorOf(c.expression), HasSubstr(c.expected)) << c.expression;
  }
};

// Calendar arithmetic worked by hand: 2024 is a leap year, 2100 is not, 2000 is; 2024-02-29 was
// a Thursday and the 60th day of its year.
TEST_F(BaseLibraryTest, DatesFollowTheGregorianCalendar) {
  // One constructor argument means ticks, three mean year, month and day. Adding months falls back
  // to the last day when the month is too short: 31 January 2024 plus one gives 29 February. The
  // four backslashes before y become two in the Lua source and one in the format, which prints the
  // letter itself. DayOfWeek counts from Sunday as 0.
  const Case cases[] = {
      {"System.DateTime(2024, 2, 29, 13, 5, 9, 250):ToString('yyyy-MM-dd HH:mm:ss.fff')",
       "2024-02-29 13:05:09.250"},
      {"System.DateTime(2024, 2, 29, 13, 5, 9):ToString(\"d/M/yy h:m:s tt 'at' \\\\y\")",
       "29/2/24 1:5:9 PM at y"},
      {"System.DateTime(2024, 2, 29).DayOfWeek", "4"},
      {"System.DateTime(2024, 2, 29).DayOfYear", "60"},
      {"System.DateTime(2024, 12, 31).DayOfYear", "366"},
      {"System.DateTime(1, 1, 1).DayOfWeek", "1"},
      {"System.DateTime(1, 1, 1).Ticks", "0"},
      {"System.DateTime(1970, 1, 1).Ticks", "621355968000000000"},
      {"System.DateTime.MaxValue:ToString('yyyy-MM-dd HH:mm:ss.fffffff')",
       "9999-12-31 23:59:59.9999999"},
      {"System.DateTime(2024, 1, 31):AddMonths(1):ToString('yyyy-MM-dd')", "2024-02-29"},
      {"System.DateTime(2024, 2, 29):AddYears(1):ToString('yyyy-MM-dd')", "2025-02-28"},
      {"System.DateTime(2024, 3, 1):AddMonths(-14):ToString('yyyy-MM-dd')", "2023-01-01"},
      {"System.DateTime(2023, 12, 31, 23, 0, 0):AddHours(1.5):ToString()", "2024-01-01 00:30:00"},
      {"System.DateTime(2024, 3, 1):AddDays(-1).Day", "29"},
      {"System.DateTime(2024, 3, 1, 6, 0, 0).Date:ToString()", "2024-03-01 00:00:00"},
      {"(System.DateTime(2024, 3, 1) - System.DateTime(2024, 2, 1)).TotalDays", "29.0"},
      {"System.DateTime(2024, 3, 1) < System.DateTime(2024, 3, 2)", "true"},
      {"System.DateTime(2024, 3, 1) == System.DateTime(2024, 3, 1)", "true"},
      {"System.DateTime.IsLeapYear(2100)", "false"},
      {"System.DateTime.IsLeapYear(2000)", "true"},
      {"System.DateTime.DaysInMonth(2023, 2)", "28"},
      {"System.DateTime(621355968000000000).Year", "1970"},
  };
  Expect(cases);
  // NaN and 1e300 have no tick count, and casting them to an integer unchecked is undefined in
  // C++, so they must be refused while the span is made, before the date is touched.
  const Case errors[] = {
      {"System.DateTime(2023, 2, 29)", "the day is out of range"},
      {"System.DateTime(2024, 13, 1)", "the month is out of range"},
      {"System.DateTime(0, 1, 1)", "the year is out of range"},
      {"System.DateTime(2024, 1, 1, 24, 0, 0)", "the time of day is out of range"},
      {"System.DateTime(-1)", "the date is out of range"},
      {"System.DateTime.MaxValue:AddTicks(1)", "the date is out of range"},
      {"System.DateTime.MinValue:AddSeconds(-1)", "the date is out of range"},
      {"System.DateTime.MinValue:AddDays(0/0)", "the time span is out of range"},
      {"System.DateTime.MinValue:AddDays(1e300)", "the time span is out of range"},
      {"System.DateTime.MinValue:AddYears(2147483647)", "out of range"},
      {"System.DateTime.MinValue:ToString(string.rep('y', 300))", "longer than 256"},
      {"System.DateTime.MinValue.Year = 3", "read-only"},
  };
  ExpectErrors(errors);
}

TEST_F(BaseLibraryTest, ClocksAndTimeSpans) {
  // The script's reading has to fall between this one and the one taken after the chunk, however
  // slow the machine is.
  const engine::DateTime before = engine::DateTime::UtcNow();
  const auto ticks =
      Run("return System.DateTime.UtcNow.Ticks, "
          "(System.DateTime.Now - System.DateTime.UtcNow).TotalSeconds, "
          "System.TimeZoneInfo.Local.BaseUtcOffset.TotalSeconds");
  const engine::DateTime after = engine::DateTime::UtcNow();
  ASSERT_EQ(ticks.size(), 3U);
  EXPECT_GE(ticks[0].AsInteger(), before.ticks());
  EXPECT_LE(ticks[0].AsInteger(), after.ticks());
  // Now is universal time moved by the local offset (two clock readings apart).
  EXPECT_NEAR(ticks[1].AsNumber(), ticks[2].AsNumber(), 1.0);
  // Three arguments are hours, minutes and seconds (3600 + 120 + 3 = 3723); four start with days
  // (26 hours plus 184 seconds). Parts of a negative span are cut toward zero and keep the sign,
  // so minus 25 hours reads as -1 day and -1 hour.
  const Case cases[] = {
      {"System.TimeSpan(1, 2, 3).TotalSeconds", "3723.0"},
      {"System.TimeSpan(1, 2, 3, 4).TotalHours", "26.051111111111"},
      {"System.TimeSpan.FromMinutes(90).Hours", "1"},
      {"System.TimeSpan.FromMinutes(90).Minutes", "30"},
      {"System.TimeSpan.FromMilliseconds(1500).Seconds", "1"},
      {"System.TimeSpan.FromMilliseconds(1500).Milliseconds", "500"},
      {"(-System.TimeSpan.FromHours(25)).Days", "-1"},
      {"(-System.TimeSpan.FromHours(25)).Hours", "-1"},
      {"(System.TimeSpan.FromDays(1) + System.TimeSpan.FromHours(12)).TotalDays", "1.5"},
      {"System.TimeSpan(0, 0, 5) <= System.TimeSpan.FromSeconds(5)", "true"},
      {"System.TimeSpan.Zero.Ticks", "0"},
      {"System.TimeZoneInfo.Utc.BaseUtcOffset.Ticks", "0"},
  };
  Expect(cases);
  // The lowest 64-bit value is spelled as a subtraction because Lua reads 9223372036854775808 as a
  // float. 106751991167 days still fit in 64 bits as milliseconds and overflow once multiplied by
  // another 10000 for ticks, so a check made before that last step would miss it.
  const Case errors[] = {
      {"return System.TimeSpan(9223372036854775807) + System.TimeSpan(1)", "out of range"},
      {"return -System.TimeSpan(-9223372036854775807 - 1)", "out of range"},
      {"System.TimeSpan(106751991167, 0, 0, 0)", "out of range"},
      {"System.TimeSpan.FromDays(1e20)", "out of range"},
  };
  ExpectErrors(errors);
}

// Composite formatting and conversions as the base library gives them: halves to even, texts
// with surrounding spaces, shortest round-trip numbers.
TEST_F(BaseLibraryTest, FormattingAndConversions) {
  // Doubled braces print one brace, so {{{0}}} is item 0 between literal braces. The nil argument
  // prints as nothing yet keeps its place, which leaves two spaces and 0.1 still as item 3. Zero
  // padding does not count the sign: -7 with D2 gives -07.
  const Case cases[] = {
      {"System.String.Format('{0} has {1} coins', 'Ann', 30)", "Ann has 30 coins"},
      {"System.String.Format('[{0,5}|{0,-5}]', 'ab')", "[   ab|ab   ]"},
      {"System.String.Format('{0:F2} {0:F0} {1:F1}', 2.345, 7)", "2.35 2 7.0"},
      {"System.String.Format('{0:N0} {1:N2} {2:N0}', 1234567, -9876.5, 999)",
       "1,234,567 -9,876.50 999"},
      {"System.String.Format('{0:D4} {1:D2} {2:x} {2:X4}', 42, -7, 255)", "0042 -07 ff 00FF"},
      {"System.String.Format('{{{0}}} {1} {2} {3}', 1, true, nil, 0.1)", "{1} True  0.1"},
      {"System.String.Format('{0} {1}', 1e20, 0/0)", "1E+20 NaN"},
      {"System.String.Format('no items')", "no items"},
      {"System.String.IsNullOrEmpty(nil)", "true"},
      {"System.String.IsNullOrEmpty('')", "true"},
      {"System.String.IsNullOrWhiteSpace(' \\t')", "true"},
      {"System.String.IsNullOrWhiteSpace(' x ')", "false"},
      {"System.Convert.ToInt32(2.5)", "2"},
      {"System.Convert.ToInt32(3.5)", "4"},
      {"System.Convert.ToInt32(-2.5)", "-2"},
      {"System.Convert.ToInt32('  -42 ')", "-42"},
      {"System.Convert.ToInt32('+7')", "7"},
      {"System.Convert.ToInt32(nil)", "0"},
      {"System.Convert.ToInt32(true)", "1"},
      {"System.Convert.ToInt64('9223372036854775807')", "9223372036854775807"},
      {"System.Convert.ToDouble(' 1.5e3 ')", "1500.0"},
      {"System.Convert.ToBoolean('TRUE')", "true"},
      {"System.Convert.ToBoolean(0)", "false"},
      {"System.Convert.ToString(false)", "False"},
      {"System.Convert.ToString(1.0)", "1"},
      {"System.Convert.ToString(-1/0)", "-Infinity"},
  };
  Expect(cases);
  // A width of 1000 passes for one item, but 2000 of them would make 2000000 characters, past the
  // limit on the whole text. 3e9 is a float and 2147483648 an integer one above the 32-bit
  // maximum, so both kinds of number are checked for range.
  const Case errors[] = {
      {"System.String.Format('{1}', 'a')", "the item {1} has no argument (there are 1)"},
      {"System.String.Format('{0', 'a')", "has no '}'"},
      {"System.String.Format('{0:F2', 'a')", "has no '}'"},
      {"System.String.Format('x}', 'a')", "has no '{'"},
      {"System.String.Format('{x}', 'a')", "has no argument number"},
      {"System.String.Format('{0,100000}', 'a')", "width"},
      {"System.String.Format('{0:F100}', 1)", "up to 99 digits"},
      {"System.String.Format('{0:Q}', 1)", "is not one of F, N, D and X"},
      {"System.String.Format('{0:D}', 1.5)", "takes an integer"},
      {"System.String.Format(string.rep('{0,1000}', 2000), 'a')", "longer than 1048576"},
      {"System.Convert.ToInt32('12x')", "is not an integer that fits"},
      {"System.Convert.ToInt32('')", "is not an integer that fits"},
      {"System.Convert.ToInt32(3e9)", "does not fit"},
      {"System.Convert.ToInt32(2147483648)", "does not fit"},
      {"System.Convert.ToInt32(0/0)", "does not fit"},
      {"System.Convert.ToDouble('one')", "is not a number"},
      {"System.Convert.ToBoolean('yes')", "neither True nor False"},
      {"System.Convert.ToInt32({})", "a table is not a number"},
  };
  ExpectErrors(errors);
}

TEST_F(BaseLibraryTest, CultureAndRegionComeFromTheDeviceProfile) {
  engine::DeviceProfile german;
  german.cultureName = "de-DE";
  // Differs from the DE in the culture name, so the AT expected below cannot have been taken from
  // the culture.
  german.region = "AT";
  // Needs its name: an unnamed temporary would be destroyed at the end of the statement, before
  // the scripts below ask for the culture.
  const engine::Device::Scope scope(german);
  const Case cases[] = {
      {"System.Globalization.CultureInfo.CurrentCulture.Name", "de-DE"},
      {"System.Globalization.CultureInfo.CurrentCulture.TwoLetterISOLanguageName", "de"},
      {"System.Globalization.CultureInfo('PT-br').TwoLetterISOLanguageName", "pt"},
      {"System.Globalization.CultureInfo.InvariantCulture.Name", ""},
      {"System.Globalization.RegionInfo.CurrentRegion.Name", "AT"},
      {"System.Globalization.RegionInfo.CurrentRegion.TwoLetterISORegionName", "AT"},
  };
  Expect(cases);
}

}  // namespace
