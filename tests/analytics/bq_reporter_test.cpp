#include "analytics/bq_reporter.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/af_conversion_entity.hpp"
#include "analytics/analytics_endpoint.hpp"
#include "analytics_fixture.hpp"
#include "core/app_config.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/web/transfer_activity.hpp"
#include "row_server.hpp"

namespace analytics_testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;
using engine::PlayerPrefs;

class BQReporterTest : public AnalyticsTest {
 protected:
  BQReporterTest() {
    // The codes of a (97) and b (98) differ in their lowest bit, so rows sent with this id carry
    // U_B and L_B.
    PlayerPrefs::SetString(settings_keys::kTamselAndrodiDeviceId, "ab7f3c2a");
    AnalyticsEndpoint::OverrideBase(server.Base());
  }

  // Waits for the n-th row to arrive and returns it parsed.
  Json Row(std::size_t index) {
    // EXPECT is used because ASSERT can't leave a function that returns a value. On a time-out the
    // size check below returns a null Json, and a later at() on it throws instead of reading past
    // the end of the list.
    EXPECT_TRUE(FramesUntil([&] { return server.Rows().size() > index; }));
    // Works on one copy of the list, so the size check and the reads agree even if another row
    // arrives meanwhile.
    const auto rows = server.Rows();
    if (rows.size() <= index) return {};
    EXPECT_EQ(rows[index].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(rows[index].rowFields, 1);
    return Json::parse(rows[index].row);
  }

  RowServer server;
};

struct GroupCase {
  const char* deviceId;
  const char* userGroup;
  const char* levelGroup;
  const char* levelLine;  // "" when none is written
};

// Needs no server, since asking for the groups sends nothing.
class GroupTest : public AnalyticsTest, public ::testing::WithParamInterface<GroupCase> {};

// The groups compare the lowest bit of the first two UTF-16 codes: a (97) and b (98) differ,
// a and c (99) agree; é is U+00E9 (odd, as a is).
TEST_P(GroupTest, FollowTheParityOfTheFirstTwoCharacters) {
  PlayerPrefs::SetString(settings_keys::kTamselAndrodiDeviceId, GetParam().deviceId);
  EXPECT_EQ(BQReporter::GetUserGroup(), GetParam().userGroup);
  EXPECT_EQ(BQReporter::GetLevelGroup(), GetParam().levelGroup);
  // The number before the dashes is the sum of the two codes: 97 + 98 = 195 and 97 + 99 = 196. Ids
  // with fewer than two characters give empty groups and must write no such line at all.
  if (*GetParam().levelLine != '\0') {
    EXPECT_THAT(log.messages(), Contains(std::string(GetParam().levelLine)));
  } else {
    EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("-----------------------------------"))));
  }
}

// The literal for é is split before the a because a hex escape takes in every hex digit that
// follows, so \xA9a would be read as one number. This case also shows that UTF-16 codes are used
// and not bytes: 233 + 97 gives 330, while the two UTF-8 bytes would give 195 + 169 = 364.
INSTANTIATE_TEST_SUITE_P(DeviceIds, GroupTest,
                         ::testing::Values(GroupCase{"ab7f3c2a", "U_B", "L_B",
                                                     "195-----------------------------------0"},
                                           GroupCase{"ac7f3c2a", "U_A", "L_A",
                                                     "196-----------------------------------1"},
                                           GroupCase{"\xC3\xA9"
                                                     "a",
                                                     "U_A", "L_A",
                                                     "330-----------------------------------0"},
                                           GroupCase{"", "", "", ""}, GroupCase{"a", "", "", ""}));

TEST_F(BQReporterTest, TheDeviceIdIsMadeOnceFromTheDevicesIdentifier) {
  // The fixture has already stored an id; without removing it, the device's identifier would not
  // be used.
  PlayerPrefs::DeleteKey(settings_keys::kTamselAndrodiDeviceId);
  const std::string first = BQReporter::DeviceId();
  EXPECT_EQ(first, engine::Device::Current().deviceUniqueIdentifier);
  engine::DeviceProfile other = engine::Device::Current();
  other.deviceUniqueIdentifier = "another-phone";
  // The device now reports another identifier, so getting the first one again proves that the id
  // comes from the settings store.
  engine::Device::Scope changed(other);
  EXPECT_EQ(BQReporter::DeviceId(), first);
  EXPECT_EQ(PlayerPrefs::GetString(settings_keys::kTamselAndrodiDeviceId), first);
}

TEST_F(BQReporterTest, TheInstallTimeIsStoredOnceAndSaved) {
  // Replaces the in-memory store with one on disk, because the test must see whether the value is
  // saved.
  engine::PlayerPrefs::Open(folder.path());
  EXPECT_EQ(BQReporter::GetInstalldateTime(), "2026-03-05 08:00:00");
  // Moves the clock by a month, so a time worked out afresh would differ from the stored one.
  engine::WallClock::SetFixed(At(2026, 4, 9, 17, 30));
  EXPECT_EQ(BQReporter::GetInstalldateTime(), "2026-03-05 08:00:00");
  // Opening the folder again reads the settings from disk, so a value held only in memory would be
  // missing here.
  engine::PlayerPrefs::Open(folder.path());
  EXPECT_EQ(PlayerPrefs::GetString(settings_keys::kInstalldate), "2026-03-05 08:00:00");
}

TEST_F(BQReporterTest, TheVersionIsTheApplicationVersionAfterAndroid) {
  EXPECT_EQ(BQReporter::GetVersion(), "Android_1.2.0");
}

TEST_F(BQReporterTest, ABaseDataRowReachesTheEndpointWithItsMembersInOrder) {
  // campaign_id is present but empty, so the row's CampaignId falls back to the campaign name,
  // "spring".
  BQReporter::PutBaseData(
      R"({"media_source":"googleadwords_int","af_status":"Non-organic","campaign":"spring",)"
      R"("campaign_id":"","af_c_id":"77","af_channel":"YouTube","ad_id":"ad-1",)"
      R"("af_ad_id":"af-ad-1","orig_cost":"0.5"})");
  const Json row = Row(0);
  // Order is checked on the raw text, since comparing two Json values below ignores the order of
  // their members.
  EXPECT_THAT(MemberNames(server.Rows().at(0).row),
              ElementsAre("table", "userIDGroup", "userid", "version", "appid", "firstVersion",
                          "phoneModel", "systemLanguage", "installTime", "installationChannel",
                          "ChannelType", "CampaignId", "Channel", "af_c_id", "ad_id", "af_ad_id",
                          "region", "levelGroup"));
  const Json expected = {{"table", "BaseData"},
                         {"userIDGroup", "U_B"},
                         {"userid", "ab7f3c2a"},
                         {"version", "Android_1.2.0"},
                         {"appid", "com.pilewise.game"},
                         {"firstVersion", "Android_1.2.0"},
                         {"phoneModel", "Google Pixel 6a"},
                         {"systemLanguage", "English"},
                         {"installTime", "2026-03-05 08:00:00"},
                         {"installationChannel", "googleadwords_int"},
                         {"ChannelType", 1},
                         {"CampaignId", "spring"},
                         {"Channel", "YouTube"},
                         {"af_c_id", "77"},
                         {"ad_id", "ad-1"},
                         {"af_ad_id", "af-ad-1"},
                         {"region", "US"},
                         {"levelGroup", "L_B"}};
  EXPECT_EQ(row, expected);
  // The install time was not set beforehand; building the row stored it.
  EXPECT_EQ(PlayerPrefs::GetString(settings_keys::kInstalldate), "2026-03-05 08:00:00");
}

TEST_F(BQReporterTest, ChannelTypeIsOneOnlyWhenTheStatusContainsNon) {
  // The first row has both an id and a name, and the id c-1 wins. The last has neither a status
  // nor an id, which gives ChannelType 0 and the campaign name as CampaignId.
  BQReporter::PutBaseData(R"({"af_status":"Non-organic","campaign_id":"c-1","campaign":"x"})");
  BQReporter::PutBaseData(R"({"af_status":"Organic","campaign_id":"c-2"})");
  BQReporter::PutBaseData(R"({"campaign":"only-campaign"})");
  ASSERT_TRUE(FramesUntil([&] { return server.Rows().size() == 3; }));
  std::vector<std::pair<int, std::string>> seen;
  for (const auto& received : server.Rows()) {
    const Json row = Json::parse(received.row);
    seen.emplace_back(row.at("ChannelType").get<int>(), row.at("CampaignId").get<std::string>());
  }
  // Three requests need not arrive in the order they were sent.
  EXPECT_THAT(seen,
              ::testing::UnorderedElementsAre(std::pair<int, std::string>{1, "c-1"},
                                              std::pair<int, std::string>{0, "c-2"},
                                              std::pair<int, std::string>{0, "only-campaign"}));
}

TEST_F(BQReporterTest, AnEmptyDeviceIdGivesEmptyGroupsInTheRows) {
  // An empty id that is stored counts as an id: userid stays empty and the device's identifier
  // does not replace it, unlike when the key is missing.
  PlayerPrefs::SetString(settings_keys::kTamselAndrodiDeviceId, "");
  BQReporter::PutBaseData(R"({"af_status":"Organic"})");
  const Json row = Row(0);
  EXPECT_EQ(row.at("userIDGroup"), "");
  EXPECT_EQ(row.at("levelGroup"), "");
  EXPECT_EQ(row.at("userid"), "");
}

TEST_F(BQReporterTest, ConversionDataThatReadsAsNothingSendsNoRow) {
  BQReporter::PutBaseData("null");
  BQReporter::PutBaseData("");
  // A row sent by mistake would arrive a little later, so checking the count at once would prove
  // nothing.
  FramesFor(200);
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(BQReporterTest, MalformedConversionDataReachesTheCallerAndSendsNoRow) {
  // The error comes out of the call itself, not through a later frame or a log line, so callers
  // must be ready to catch it.
  EXPECT_THROW(BQReporter::PutBaseData(R"({"af_status":)"), ConversionDataError);
  FramesFor(200);
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(BQReporterTest, ALoadingRowCarriesTheStageTheCountAndTheStoredIds) {
  // The setting holds a time, a comma and a count, so the row must carry loadingTimes 4. Its time
  // lies on the same day as the pinned clock, one hour earlier.
  PlayerPrefs::SetString(settings_keys::kLoadingTimes, "2026-03-05 07:00:00,4");
  PlayerPrefs::SetString(settings_keys::kLastId, "100234");
  PlayerPrefs::SetInt(settings_keys::kTaskGroupBq, 3);
  BQReporter::PutRecordLoading(2);
  const Json row = Row(0);
  // This row spells firstversion in small letters where a BaseData row has firstVersion, so the
  // two lists of names can't be shared.
  EXPECT_THAT(MemberNames(server.Rows().at(0).row),
              ElementsAre("table", "userIDGroup", "userid", "gameid", "loadingStage",
                          "loadingTimes", "appid", "region", "version", "firstversion",
                          "phoneModel", "systemLanguage", "TaskGroup"));
  const Json expected = {{"table", "RecordLoading"},
                         {"userIDGroup", "U_B"},
                         {"userid", "ab7f3c2a"},
                         {"gameid", "100234"},
                         {"loadingStage", 2},
                         {"loadingTimes", 4},
                         {"appid", "com.pilewise.game"},
                         {"region", "US"},
                         {"version", "Android_1.2.0"},
                         {"firstversion", "Android_1.2.0"},
                         {"phoneModel", "Google Pixel 6a"},
                         {"systemLanguage", "English"},
                         {"TaskGroup", 3}};
  EXPECT_EQ(row, expected);
}

TEST_F(BQReporterTest, ALoadingRowHoldsTheValuesOfWhenItWasPutNotOfWhenItIsSent) {
  PlayerPrefs::SetString(settings_keys::kLoadingTimes, "2026-03-05 07:00:00,4");
  PlayerPrefs::SetString(settings_keys::kLastId, "100234");
  BQReporter::PutRecordLoading(3);
  PlayerPrefs::SetString(settings_keys::kLoadingTimes, "2026-03-05 07:00:00,5");
  PlayerPrefs::SetString(settings_keys::kLastId, "999");
  const Json row = Row(0);
  EXPECT_EQ(row.at("loadingTimes"), 4);
  EXPECT_EQ(row.at("gameid"), "100234");
}

TEST_F(BQReporterTest, ALoadingRowOnAFreshInstallationHasEmptyAndZeroValues) {
  BQReporter::PutRecordLoading(1);
  const Json row = Row(0);
  // With nothing stored yet, the text member is empty and the counts are 0, but the members are
  // still present in the row.
  EXPECT_EQ(row.at("gameid"), "");
  EXPECT_EQ(row.at("loadingTimes"), 0);
  EXPECT_EQ(row.at("TaskGroup"), 0);
}

TEST_F(BQReporterTest, AnErrorLogRowCarriesTheBareVersion) {
  // The quotes must survive JSON escaping and the ampersand must survive form encoding for the
  // text to arrive unchanged.
  BQReporter::PutTamselLog("attempt to index a nil value \"x\" & more");
  const Json row = Row(0);
  EXPECT_THAT(MemberNames(server.Rows().at(0).row),
              ElementsAre("table", "userid", "appName", "appOS", "errorType", "errorLog",
                          "buildType", "version"));
  // version is plain 1.2.0 here, without the Android_ prefix used in the other rows; appOS names
  // the platform separately.
  const Json expected = {{"table", "tamsel_log"},
                         {"userid", "ab7f3c2a"},
                         {"appName", "com.pilewise.game"},
                         {"appOS", "ANDROID"},
                         {"errorType", ""},
                         {"errorLog", "attempt to index a nil value \"x\" & more"},
                         {"buildType", ""},
                         {"version", "1.2.0"}};
  EXPECT_EQ(row, expected);
}

TEST_F(BQReporterTest, PutsCallbackGetsTrueAndTheRowNotTheAnswer) {
  std::optional<std::pair<bool, std::string>> called;
  BQReporter::Put(R"({"table":"x","n":1})", AnalyticsEndpoint::Url(),
                  [&](bool success, const std::string& json) { called.emplace(success, json); });
  ASSERT_TRUE(FramesUntil([&] { return called.has_value(); }));
  EXPECT_TRUE(called->first);
  // The server answers "stored", so getting the row's own text shows that the callback receives
  // what was sent.
  EXPECT_EQ(called->second, R"({"table":"x","n":1})");
  EXPECT_EQ(server.Rows().at(0).row, R"({"table":"x","n":1})");
}

TEST_F(BQReporterTest, AServerErrorLogsPutBQErrorAndCallsNoCallback) {
  bool called = false;
  BQReporter::Put("{}", server.FailingBase() + std::string(AnalyticsEndpoint::kPath),
                  [&](bool /*success*/, const std::string& /*json*/) { called = true; });
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("PutBQError: "); }));
  // The failure is logged once and as Info, so a search for errors in the log would not find it.
  EXPECT_EQ(log.Count(engine::LogType::Info, "PutBQError: "), 1);
  EXPECT_THAT(log.messages(), Contains(HasSubstr("PutBQError: HTTP/1.1 500")));
  // The log line may come before a callback would, so a few more frames run before its absence is
  // checked.
  FramesFor(50);
  EXPECT_FALSE(called);
}

TEST_F(BQReporterTest, ARefusedConnectionLogsPutBQError) {
  // Replaces the base set by the fixture with loopback port 1, where normally nothing listens, so
  // the connection is refused without a server's answer.
  AnalyticsEndpoint::OverrideBase("http://127.0.0.1:1/");
  BQReporter::PutTamselLog("lost");
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("PutBQError: "); }));
  EXPECT_EQ(log.Count(engine::LogType::Info, "PutBQError: "), 1);
}

TEST_F(BQReporterTest, PostFormsTimeOutEndsASlowRequestWithAnError) {
  web::WWWForm form;
  form.AddField("row", "{}");
  std::optional<std::string> error;
  bool answered = false;
  // The last argument is the time-out. It has to run out before FramesUntil gives up after five
  // seconds, or the wait below fails.
  BQReporter::PostForm(
      server.SlowBase() + std::string(AnalyticsEndpoint::kPath), form,
      [&](const std::string& /*answer*/) { answered = true; },
      [&](const std::string& text) { error = text; }, 1);
  ASSERT_TRUE(FramesUntil([&] { return error.has_value(); }));
  EXPECT_FALSE(answered);
  EXPECT_FALSE(error->empty());
}

TEST_F(BQReporterTest, PostFormHandsTheAnswersBodyToTheResponseCallback) {
  web::WWWForm form;
  // Unencoded, the & and = would split this value into two fields; it must reach the server as
  // one.
  form.AddField("row", "a b&c=d");
  std::optional<std::string> answer;
  BQReporter::PostForm(
      AnalyticsEndpoint::Url(), form, [&](const std::string& text) { answer = text; }, nullptr, 0);
  ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, "stored");
  EXPECT_EQ(server.Rows().at(0).row, "a b&c=d");
}

// The frame that posts rows pays for the rows only: no transfer is under way until the next
// frame, which sends every one of them.
TEST_F(BQReporterTest, RowsPostedInAFrameGoOutFromTheNext) {
  for (const char* text : {"first", "second", "third"}) BQReporter::PutTamselLog(text);
  EXPECT_FALSE(
      web::TransferActivity::WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(5)));
  ASSERT_TRUE(FramesUntil([&] { return server.Rows().size() >= 3; }));
  std::vector<std::string> logs;
  for (const auto& row : server.Rows()) logs.push_back(Json::parse(row.row).at("errorLog"));
  EXPECT_THAT(logs, ::testing::UnorderedElementsAre("first", "second", "third"));
}

TEST(AnalyticsEndpointTest, TheBaseIsAWebAddressEndingInASlash) {
  AnalyticsEndpoint::OverrideBase("http://127.0.0.1:8080");
  // The given base had no closing slash, so one was added before the path was joined on.
  EXPECT_EQ(AnalyticsEndpoint::Url(), "http://127.0.0.1:8080/bqdata-bquploadPilewise");
  EXPECT_THROW(AnalyticsEndpoint::OverrideBase("ftp://example.org/"), std::invalid_argument);
  EXPECT_THROW(AnalyticsEndpoint::OverrideBase("http://a b/"), std::invalid_argument);
  // Both rejected bases leave the earlier one in place, so a failed override does not change where
  // rows go.
  EXPECT_EQ(AnalyticsEndpoint::Base(), "http://127.0.0.1:8080/");
  // No fixture cleans up after this test, so it resets the shared base itself and checks the
  // default on the way.
  AnalyticsEndpoint::ResetToDefault();
  EXPECT_THAT(AnalyticsEndpoint::Url(), ::testing::StartsWith("https://"));
}

TEST(AnalyticsEndpointTest, TheEnvironmentOverridesTheBuildSetting) {
  ::setenv("PILEWISE_ANALYTICS_BASE", "http://10.0.0.5:7000", 1);
  AnalyticsEndpoint::ApplyEnvironment();
  EXPECT_EQ(AnalyticsEndpoint::Base(), "http://10.0.0.5:7000/");
  ::setenv("PILEWISE_ANALYTICS_BASE", "not an address", 1);
  // A try block is used in place of EXPECT_THROW so that the message can be read: it must name the
  // variable that holds the bad value.
  try {
    AnalyticsEndpoint::ApplyEnvironment();
    ADD_FAILURE() << "a base that is not an address was taken";
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), HasSubstr("PILEWISE_ANALYTICS_BASE"));
  }
  ::unsetenv("PILEWISE_ANALYTICS_BASE");
  // The variable was removed first, and now the base accepted from it is dropped, so later tests
  // in this process start from the default.
  AnalyticsEndpoint::ResetToDefault();
}

TEST(WWWFormTest, FieldsAreJoinedAndEveryReservedByteIsEncoded) {
  web::WWWForm form;
  form.AddField("row", R"({"a":"b c"})");
  form.AddField("x&y", "=\xC3\xA9~");
  // Field names are encoded as well as values, so x&y becomes x%26y. A space turns into %20 and
  // not a plus sign, é becomes its two UTF-8 bytes %C3%A9, and the unreserved ~ stays as it is.
  EXPECT_EQ(form.Encode(), "row=%7B%22a%22%3A%22b%20c%22%7D&x%26y=%3D%C3%A9~");
}

}  // namespace
}  // namespace analytics_testing
