/*
 * Pins down how AppConfig resolves its settings: a value stored in PlayerPrefs wins, and otherwise
 * a static fallback answers, with -1 or an empty text read as absent. Secure settings go instead
 * to a replaceable slot holding one JSON object, and their values must not reach the log. Both
 * classes keep static state, so the fixture resets them before and after a test and supplies a
 * scoped device profile and a log capture. The server address is tested over a table of stored
 * switches and operating systems, and then with overrides from code and environment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app_config.hpp"
#include "core/secure_slot.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/player_prefs.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine::PlayerPrefs;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A slot that keeps what is written, like the iOS keychain does.
class KeptSlot final : public SecureSlot {
 public:
  // The text belongs to the test, which can look at it after handing the slot to AppConfig. It
  // must outlive any read or write made through the slot.
  explicit KeptSlot(std::string* text) : text_(text) {}
  std::string Read() override { return *text_; }
  // A write replaces the whole text, so the caller has to pass the complete object and not just
  // the changed key.
  void Write(std::string_view text) override { *text_ = std::string(text); }

 private:
  std::string* text_;
};

// The version is fixed because the hot-fix key starts with it.
engine::DeviceProfile PhoneWith(std::string operatingSystem) {
  engine::DeviceProfile profile;
  profile.operatingSystem = std::move(operatingSystem);
  profile.applicationVersion = "1.2.0";
  return profile;
}

class AppConfigTest : public ::testing::Test {
 protected:
  AppConfigTest() {
    PlayerPrefs::OpenInMemory();
    AppConfig::ResetToDefaults();
  }
  // Repeated here because a test may leave overrides, a secure slot or a store opened on a
  // temporary folder behind.
  ~AppConfigTest() override {
    AppConfig::ResetToDefaults();
    PlayerPrefs::OpenInMemory();
  }

  // Message texts in the order logged, without their types, for tests that compare the full
  // sequence.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& entry : log.entries()) lines.push_back(entry.message);
    return lines;
  }

  // Members are built before the constructor body and destroyed after the destructor body, so both
  // resets run with this profile in force.
  engine::Device::Scope device{PhoneWith("Android OS 13 / API-33")};
  testing_support::LogCapture log;
};

TEST_F(AppConfigTest, AFreshInstallReadsTheDefaults) {
  EXPECT_EQ(AppConfig::Debug(), 0);
  EXPECT_EQ(AppConfig::LAN(), 0);
  EXPECT_EQ(AppConfig::CodeVersion(), "24060400");
  EXPECT_EQ(AppConfig::ServerAddress(), AppConfig::ReleaseServerAddress());
  EXPECT_EQ(AppConfig::TARGET_FRAME_RATE(), 60);
  EXPECT_EQ(AppConfig::DEVICE_LEVEL(), 1);
  // Application version, the word "hadhotfix" and the code version, joined without separators.
  EXPECT_EQ(AppConfig::HadHotFixKey(), "1.2.0hadhotfix24060400");
}

TEST_F(AppConfigTest, BuiltInAddressesHaveTheirRequiredForm) {
  for (const auto& base : {AppConfig::ReleaseServerAddress(), AppConfig::TestServerAddress()}) {
    EXPECT_THAT(base, AllOf(StartsWith("https://"), EndsWith("/")));
  }
  EXPECT_THAT(AppConfig::LanServerAddress(), AllOf(StartsWith("http://"), EndsWith(":7777/")));
  EXPECT_THAT(AppConfig::DLC_Release_URL,
              AllOf(StartsWith("https://"), EndsWith("/pilewise/Release/")));
  // The parts are simply joined, which is why the release address must end in a slash.
  EXPECT_EQ(AppConfig::DLC_Debug_URL, AppConfig::DLC_Release_URL + "Debug/");
}

// An absent switch differs from a stored 0: on Android with LAN at 1, no LAN_IP gives the LAN
// server, while a LAN_IP of 0 gives the test server.
struct ServerCase {
  const char* name;
  const char* operatingSystem;
  std::optional<int> lan;    // stored "LAN", none = absent
  std::optional<int> lanIp;  // stored "LAN_IP", none = absent
  const char* expected;      // "release", "test" or "lan"
};

class ServerAddressTest : public AppConfigTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ServerAddressTest, FollowsTheLanSwitches) {
  const auto& c = GetParam();
  // Covers the fixture's Android profile until the end of this test.
  engine::Device::Scope phone(PhoneWith(c.operatingSystem));
  // Writes only the switches the row has, so an absent one really is absent from the store.
  if (c.lan) PlayerPrefs::SetInt("LAN", *c.lan);
  if (c.lanIp) PlayerPrefs::SetInt("LAN_IP", *c.lanIp);
  const std::string expected = std::string(c.expected) == "release"
                                   ? AppConfig::ReleaseServerAddress()
                               : std::string(c.expected) == "test" ? AppConfig::TestServerAddress()
                                                                   : AppConfig::LanServerAddress();
  EXPECT_EQ(AppConfig::ServerAddress(), expected);
}

// LAN has to be exactly 1; both 0 and 2 give the release server. With LAN on, a stored LAN_IP
// decides, 1 for the LAN server and 0 for the test server, even on iOS 17. Without it, the iOS 17
// row goes to the test server and the iOS 16 and Android rows to the LAN server. The names serve
// as test name suffixes, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Switches, ServerAddressTest,
    ::testing::Values(ServerCase{"LanOnIos17", "iOS 17.4.1", 1, std::nullopt, "test"},
                      ServerCase{"LanOnIos16", "iOS 16.7", 1, std::nullopt, "lan"},
                      ServerCase{"LanOnAndroid", "Android OS 13 / API-33", 1, std::nullopt, "lan"},
                      ServerCase{"LanIpStoredZero", "Android OS 13 / API-33", 1, 0, "test"},
                      ServerCase{"LanIpStoredOneOnIos17", "iOS 17.0", 1, 1, "lan"},
                      ServerCase{"LanOff", "iOS 17.0", 0, 1, "release"},
                      ServerCase{"LanTwoIsNotOn", "Android OS 13 / API-33", 2, 1, "release"}),
    [](const auto& test) { return std::string(test.param.name); });

// A read leaves a log line naming its key, so counting those lines shows whether LAN_IP was looked
// up. With LAN absent its fallback 0 applies and the lookup is skipped.
TEST_F(AppConfigTest, ServerAddressReadsLanIpOnlyWhenLanIsOn) {
  PlayerPrefs::SetInt("LAN_IP", 1);
  AppConfig::ServerAddress();
  EXPECT_EQ(log.Count(engine::LogType::Info, "key : LAN_IP"), 0);
  PlayerPrefs::SetInt("LAN", 1);
  AppConfig::ServerAddress();
  EXPECT_EQ(log.Count(engine::LogType::Info, "key : LAN_IP"), 1);
}

// The setter writes the store and leaves the static codeVersion alone. The hot-fix key is built
// from the static, so it stays put while CodeVersion() reports the new value; an empty stored text
// falls back to the static again.
TEST_F(AppConfigTest, CodeVersionFallsBackWhenEmptyAndNeverMovesHadHotFixKey) {
  AppConfig::SetCodeVersion("24070100");
  EXPECT_EQ(AppConfig::CodeVersion(), "24070100");
  EXPECT_EQ(AppConfig::codeVersion, "24060400");
  EXPECT_EQ(AppConfig::HadHotFixKey(), "1.2.0hadhotfix24060400");
  AppConfig::SetCodeVersion("");
  EXPECT_EQ(AppConfig::CodeVersion(), "24060400");

  // Assigning the static does move the key, and so does a different application version in the
  // profile below.
  AppConfig::codeVersion = "25010100";
  EXPECT_EQ(AppConfig::HadHotFixKey(), "1.2.0hadhotfix25010100");
  engine::Device::Scope newer(engine::DeviceProfile::FromJson(R"({"applicationVersion":"2.0.0"})"));
  EXPECT_EQ(AppConfig::HadHotFixKey(), "2.0.0hadhotfix25010100");
}

// The store answers -1 for a missing key, so a stored -1 cannot be told from none and the fallback
// 1 shows through. A stored 0 is a real value and wins over that fallback.
TEST_F(AppConfigTest, StoredMinusOneReadsAsAbsent) {
  AppConfig::debug = 1;
  AppConfig::SetConfigInt("DebugOpen", -1, false);
  EXPECT_EQ(AppConfig::GetConfigInt("DebugOpen", false), -1);
  EXPECT_EQ(AppConfig::GetConfigInt("NeverWritten", false), -1);
  EXPECT_EQ(AppConfig::Debug(), 1);
  AppConfig::SetConfigInt("DebugOpen", 0, false);
  EXPECT_EQ(AppConfig::Debug(), 0);
}

TEST_F(AppConfigTest, SwitchSettersUpdateTheirFallbacksAndTheStore) {
  AppConfig::SetDebug(1);
  AppConfig::SetLAN(1);
  AppConfig::SetLAN_IP(0);
  EXPECT_EQ(AppConfig::debug, 1);
  EXPECT_EQ(AppConfig::lan, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("DebugOpen"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("LAN"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("LAN_IP"), 0);
  // With the stored value gone, the 1 can only come from the fallback that the setter also
  // changed.
  PlayerPrefs::DeleteKey("LAN");
  EXPECT_EQ(AppConfig::LAN(), 1);
  AppConfig::SetTARGET_FRAME_RATE(30);
  AppConfig::SetDEVICE_LEVEL(2);
  EXPECT_EQ(AppConfig::TARGET_FRAME_RATE(), 30);
  EXPECT_EQ(AppConfig::DEVICE_LEVEL(), 2);
}

TEST_F(AppConfigTest, SettingsStoreWritesAreSavedAtOnce) {
  testing_support::TempDir data;
  PlayerPrefs::Open(data.path());
  AppConfig::SetConfigString("LastId", "1001", false);
  AppConfig::SetDebug(1);
  // Switching to memory lets go of the folder's store, so the second Open has to read the files
  // again. No save is asked for in between; a setter that left saving to a later call would lose
  // "1001" here.
  PlayerPrefs::OpenInMemory();
  PlayerPrefs::Open(data.path());
  EXPECT_EQ(AppConfig::GetConfigString("LastId", false), "1001");
  EXPECT_EQ(AppConfig::Debug(), 1);
}

TEST_F(AppConfigTest, SettingsStoreCallsLogTheirLines) {
  AppConfig::SetConfigString("LastId", "42", false);
  AppConfig::SetConfigInt("NeedHotFix", 1, false);
  AppConfig::GetConfigString("LastId", false);
  AppConfig::GetConfigInt("NeedHotFix", false);
  // "LastId" holds the text "42", and reading it as an integer gives -1, as for a missing key,
  // instead of converting it.
  AppConfig::GetConfigInt("LastId", false);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "SetConfigString : key : LastId v : 42",
                         "SetConfigInt : key : NeedHotFix v : 1",
                         "GetConfigString result: key : LastId result : 42",
                         "GetConfigInt result: key : NeedHotFix result : 1",
                         "GetConfigInt result: key : LastId result : -1",
                     }));
}

// With the default slot on an Android profile, writes are dropped without an error and reads give
// -1 or an empty text. The value must not land in the plain store instead, hence the HasKey check.
// The log names the key but redacts both the value and the JSON.
TEST_F(AppConfigTest, TheAndroidSecureStoreReadsEmptyAndDropsWrites) {
  AppConfig::SetConfigInt("token", 5, true);
  AppConfig::SetConfigString("name", "secret", true);
  EXPECT_EQ(AppConfig::GetConfigInt("token", true), -1);
  EXPECT_EQ(AppConfig::GetConfigString("name", true), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("token"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "SetConfigInt iskeychain: key : token v : <redacted> json : <redacted>",
                         "SetConfigString iskeychain: key : name v : <redacted> json : <redacted>",
                         "GetConfigInt iskeychain: ssss : ",
                         "GetConfigString iskeychain: ssss : ",
                     }));
}

// Both settings share one JSON object, with the integer kept as a number. Reading the number as
// text gives "7319"; reading a text that is no number as an integer throws, unlike the plain
// store, which answers -1. Absent keys give an empty text or -1.
TEST_F(AppConfigTest, AKeptSecureSlotHoldsOneJsonObjectAndItsTextsStayOutOfTheLog) {
  std::string slot;
  AppConfig::SetSecureSlot(std::make_unique<KeptSlot>(&slot));
  AppConfig::SetConfigString("password", "hunter2", true);
  AppConfig::SetConfigInt("pin", 7319, true);
  EXPECT_EQ(slot, R"({"password":"hunter2","pin":7319})");
  EXPECT_EQ(AppConfig::GetConfigString("password", true), "hunter2");
  EXPECT_EQ(AppConfig::GetConfigInt("pin", true), 7319);
  EXPECT_EQ(AppConfig::GetConfigString("pin", true), "7319");
  EXPECT_EQ(AppConfig::GetConfigString("absent", true), "");
  EXPECT_EQ(AppConfig::GetConfigInt("absent", true), -1);
  EXPECT_THROW(AppConfig::GetConfigInt("password", true), std::exception);

  // Runs after the reads, the throwing one included, so their log lines are searched for the
  // values too.
  for (const auto& line : Lines()) {
    EXPECT_THAT(line, Not(HasSubstr("hunter2")));
    EXPECT_THAT(line, Not(HasSubstr("7319")));
  }
  EXPECT_EQ(log.Count(engine::LogType::Info, "GetConfigInt iskeychain: key : pin s : <redacted>"),
            1);
}

// "[1, 2]" is valid JSON but not an object, and "not json" does not parse at all; both make the
// call throw. The failed write must leave the slot's text as it was, so foreign content is not
// overwritten.
TEST_F(AppConfigTest, ASecureSlotThatIsNotAJsonObjectFailsTheCall) {
  std::string slot = "[1, 2]";
  AppConfig::SetSecureSlot(std::make_unique<KeptSlot>(&slot));
  EXPECT_THROW(AppConfig::GetConfigString("k", true), std::exception);
  EXPECT_THROW(AppConfig::SetConfigInt("k", 1, true), std::exception);
  EXPECT_EQ(slot, "[1, 2]");
  slot = "not json";
  EXPECT_THROW(AppConfig::GetConfigInt("k", true), std::exception);
}

// One override replaces the release, test and LAN addresses together, so turning LAN on afterwards
// still leads to the same server.
TEST_F(AppConfigTest, AddressOverridesAddTheSlashAndRejectOtherSchemes) {
  AppConfig::OverrideServerAddress("http://127.0.0.1:8080");
  EXPECT_EQ(AppConfig::ReleaseServerAddress(), "http://127.0.0.1:8080/");
  EXPECT_EQ(AppConfig::TestServerAddress(), "http://127.0.0.1:8080/");
  EXPECT_EQ(AppConfig::LanServerAddress(), "http://127.0.0.1:8080/");
  PlayerPrefs::SetInt("LAN", 1);
  EXPECT_EQ(AppConfig::ServerAddress(), "http://127.0.0.1:8080/");

  // The slash is added before the debug address is derived, so "Debug/" becomes a path part of its
  // own.
  AppConfig::OverrideContentBase("https://cdn.test/pilewise/Release");
  EXPECT_EQ(AppConfig::DLC_Release_URL, "https://cdn.test/pilewise/Release/");
  EXPECT_EQ(AppConfig::DLC_Debug_URL, "https://cdn.test/pilewise/Release/Debug/");

  EXPECT_THROW(AppConfig::OverrideServerAddress("ftp://host/"), std::invalid_argument);
  EXPECT_THROW(AppConfig::OverrideContentBase("cdn.test/"), std::invalid_argument);
  // A rejected value leaves the earlier override in force.
  EXPECT_EQ(AppConfig::ReleaseServerAddress(), "http://127.0.0.1:8080/");

  AppConfig::ResetToDefaults();
  EXPECT_NE(AppConfig::ReleaseServerAddress(), "http://127.0.0.1:8080/");
  EXPECT_EQ(AppConfig::DLC_Debug_URL, AppConfig::DLC_Release_URL + "Debug/");
}

// An environment variable as it was before the test, put back at the end whatever the test set:
// the test support points the build's hosts at a closed port for the whole process.
class SavedVariable {
 public:
  // The value is copied because the pointer from getenv may stop being valid once the variable is
  // set again. The name is kept only as a pointer and must outlive this object; string literals
  // do.
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  // A variable that was absent is unset rather than set to an empty text, since getenv tells the
  // two apart.
  ~SavedVariable() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a newer value.
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

TEST_F(AppConfigTest, TheEnvironmentOverridesTheBuiltInAddresses) {
  // Both are made before the first setenv, so they hold the original values, and they restore them
  // on leaving the test, even after an exception.
  const SavedVariable server("PILEWISE_SERVER");
  const SavedVariable contentBase("PILEWISE_CONTENT_BASE");
  setenv("PILEWISE_SERVER", "http://localhost:7000", 1);
  setenv("PILEWISE_CONTENT_BASE", "http://localhost:7001/pilewise/Release/", 1);
  // The variables are read at this call, so a later change needs another call to take effect. The
  // server value gets its missing slash here as well.
  AppConfig::ApplyEnvironment();
  EXPECT_EQ(AppConfig::ServerAddress(), "http://localhost:7000/");
  EXPECT_EQ(AppConfig::DLC_Debug_URL, "http://localhost:7001/pilewise/Release/Debug/");

  setenv("PILEWISE_SERVER", "localhost", 1);
  // Caught by hand instead of with EXPECT_THROW so that the message can be examined: it has to
  // name the variable at fault.
  try {
    AppConfig::ApplyEnvironment();
    ADD_FAILURE() << "accepted PILEWISE_SERVER=localhost";
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), HasSubstr("PILEWISE_SERVER"));
  }
}

}  // namespace
