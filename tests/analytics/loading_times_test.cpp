/*
 * Checks the stored load record, a text of the form "time,count", both through the preferences and
 * through the helpers that read it. The table-driven cases each seed the preference, fix the wall
 * clock, record one load with BQReporter::SetLoadingTimes and compare the whole stored text. A
 * separate test reopens the preferences between writing and reading, and the last two feed single
 * texts to the count and time parsers.
 */
#include "analytics/loading_times.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/bq_reporter.hpp"
#include "analytics_fixture.hpp"
#include "core/app_config.hpp"
#include "platform/engine/player_prefs.hpp"

namespace analytics_testing {
namespace {

using engine::PlayerPrefs;

struct LoadCase {
  const char* name;
  const char* stored;
  int month, day, hour;
  const char* after;
};

class LoadingTimesTest : public AnalyticsTest, public ::testing::WithParamInterface<LoadCase> {};

// Only the day of the month is compared, so a load a month later on the same day still counts
// as the same day.
TEST_P(LoadingTimesTest, OneLoadFollowsTheDayRule) {
  const LoadCase& c = GetParam();
  // The first-ever case leaves the key unwritten here, so it covers a player with no record rather
  // than one with an empty record.
  if (*c.stored != '\0') PlayerPrefs::SetString(settings_keys::kLoadingTimes, c.stored);
  engine::WallClock::SetFixed(At(2026, c.month, c.day, c.hour));
  BQReporter::SetLoadingTimes();
  EXPECT_EQ(PlayerPrefs::GetString(settings_keys::kLoadingTimes), c.after);
}

// A matching day keeps the stored time and adds one, so a load at 14:00 turns "08:00:00,4" into
// "08:00:00,5". Another day starts over at the current time with 1, which is why the count "x"
// does no harm there. A record that cannot be read or raised stays untouched: 2147483647 is the
// largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Days, LoadingTimesTest,
    ::testing::Values(
        LoadCase{"FirstEver", "", 3, 5, 8, "2026-03-05 08:00:00,1"},
        LoadCase{"SameDay", "2026-03-05 08:00:00,4", 3, 5, 14, "2026-03-05 08:00:00,5"},
        LoadCase{"SameDayOfAnotherMonth", "2026-03-05 08:00:00,4", 4, 5, 9,
                 "2026-03-05 08:00:00,5"},
        LoadCase{"NextDay", "2026-03-05 08:00:00,4", 3, 6, 9, "2026-03-06 09:00:00,1"},
        LoadCase{"NextDayWithAnUnreadableCount", "2026-03-05 08:00:00,x", 3, 6, 9,
                 "2026-03-06 09:00:00,1"},
        LoadCase{"UnreadableDate", "5 March,4", 3, 5, 9, "5 March,4"},
        LoadCase{"NoSuchDate", "2026-02-30 08:00:00,4", 3, 30, 9, "2026-02-30 08:00:00,4"},
        LoadCase{"NoCount", "2026-03-05 08:00:00", 3, 5, 9, "2026-03-05 08:00:00"},
        LoadCase{"CountThatCannotGrow", "2026-03-05 08:00:00,2147483647", 3, 5, 9,
                 "2026-03-05 08:00:00,2147483647"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AnalyticsTest, TheLoadCountIsSaved) {
  PlayerPrefs::Open(folder.path());
  BQReporter::SetLoadingTimes();
  BQReporter::SetLoadingTimes();
  PlayerPrefs::Open(folder.path());
  EXPECT_EQ(PlayerPrefs::GetString(settings_keys::kLoadingTimes), "2026-03-05 08:00:00,2");
  EXPECT_EQ(BQReporter::GetLoadingTimes(), 2);
}

TEST(LoadingCountTest, IsTheNumberAfterTheCommaOrZero) {
  EXPECT_EQ(loading_times::Count("2026-03-05 08:00:00,4"), 4);
  EXPECT_EQ(loading_times::Count("2026-03-05 08:00:00,17,extra"), 17);
  EXPECT_EQ(loading_times::Count(""), 0);
  EXPECT_EQ(loading_times::Count("2026-03-05 08:00:00"), 0);
  // A number too large for an int gives 0, not a clamped value.
  EXPECT_EQ(loading_times::Count("2026-03-05 08:00:00,99999999999"), 0);
  EXPECT_EQ(loading_times::Count("2026-03-05 08:00:00, 4"), 0);
}

TEST(LoadingTimeTextTest, ParsesOnlyTheExactForm) {
  const auto time = loading_times::ParseTime("2024-02-29 23:59:58");
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(loading_times::FormatTime(*time), "2024-02-29 23:59:58");
  // 2023 is no leap year, unlike 2024 above. Each other text breaks one rule, such as two-digit
  // fields, the space separator, nothing trailing, or a field's range.
  for (const char* text : {"2023-02-29 08:00:00", "2026-3-05 08:00:00", "2026-03-05 24:00:00",
                           "2026-03-05T08:00:00", "2026-03-05 08:00:00 ", "0000-01-01 00:00:00",
                           "2026-13-01 00:00:00", "2026-03-05 08:60:00"}) {
    EXPECT_FALSE(loading_times::ParseTime(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace analytics_testing
