/*
 * Checks how a device profile is read from JSON, which errors a bad document raises, and how a
 * profile becomes the current one. Parsing starts from a base profile and overwrites the fields
 * the document names, while unknown fields and wrong kinds of value raise an error that says what
 * is wrong. Loading from a file adds the path to that error. The last test covers the process-side
 * state, where a scope object replaces the current profile for as long as it lives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine/device_profile.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine::Device;
using engine::DeviceProfile;
using engine::DeviceProfileError;
using engine::NetworkReachability;
using engine::RuntimePlatform;
using ::testing::EndsWith;
using ::testing::HasSubstr;

TEST(DeviceProfile, TheDefaultIsAnAndroidPhoneAndAnEmptyDocumentKeepsIt) {
  const DeviceProfile phone;
  EXPECT_EQ(phone.platform, RuntimePlatform::Android);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(phone.operatingSystem.rfind("Android OS", 0), 0U);
  EXPECT_FALSE(phone.isEditor);
  EXPECT_GT(phone.systemMemorySize, 0);
  EXPECT_FALSE(phone.persistentDataPath.empty());

  const DeviceProfile parsed = DeviceProfile::FromJson("{}");
  EXPECT_EQ(parsed.deviceModel, phone.deviceModel);
  EXPECT_EQ(parsed.applicationVersion, phone.applicationVersion);
  EXPECT_EQ(parsed.screenHeight, phone.screenHeight);
}

TEST(DeviceProfile, EveryFieldIsReadAndUnnamedFieldsKeepTheBase) {
  // The document below leaves out deviceModel, so this value must come through, while the other
  // fields checked come from the document.
  DeviceProfile base;
  base.deviceModel = "from the base";
  const DeviceProfile p = DeviceProfile::FromJson(R"({
      "platform": "IPhonePlayer", "operatingSystem": "iOS 17.2", "systemMemorySize": 3700,
      "processorCount": 6, "processorFrequency": 0, "graphicsMemorySize": 1024,
      "deviceUniqueIdentifier": "abc", "cultureName": "de-DE", "systemLanguage": "German",
      "region": "DE", "internetReachability": "NotReachable", "applicationVersion": "2.0.1",
      "applicationIdentifier": "com.example.tiles", "screenWidth": 1170, "screenHeight": 2532,
      "isEditor": true, "persistentDataPath": "/data", "streamingAssetsPath": "/app"})",
                                                  base);
  EXPECT_EQ(p.platform, RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(p.operatingSystem, "iOS 17.2");
  EXPECT_EQ(p.deviceModel, "from the base");
  EXPECT_EQ(p.systemMemorySize, 3700);
  EXPECT_EQ(p.processorCount, 6);
  // Zero is accepted as a whole number; the error cases below show that -1 is not.
  EXPECT_EQ(p.processorFrequency, 0);
  EXPECT_EQ(p.graphicsMemorySize, 1024);
  EXPECT_EQ(p.deviceUniqueIdentifier, "abc");
  EXPECT_EQ(p.cultureName, "de-DE");
  EXPECT_EQ(p.systemLanguage, "German");
  EXPECT_EQ(p.region, "DE");
  EXPECT_EQ(p.internetReachability, NetworkReachability::NotReachable);
  EXPECT_EQ(p.applicationVersion, "2.0.1");
  EXPECT_EQ(p.applicationIdentifier, "com.example.tiles");
  EXPECT_EQ(p.screenWidth, 1170);
  EXPECT_EQ(p.screenHeight, 2532);
  EXPECT_TRUE(p.isEditor);
  EXPECT_EQ(p.persistentDataPath, "/data");
  EXPECT_EQ(p.streamingAssetsPath, "/app");
}

// One refused document, paired with text its error must contain.
struct BadDocument {
  const char* json;
  const char* message;  // part of the error text
};

class DeviceProfileErrors : public ::testing::TestWithParam<BadDocument> {};

// Runs once for each document below. FAIL catches a document that is accepted, and an exception of
// another type passes the catch and fails the test too.
TEST_P(DeviceProfileErrors, NameWhatIsWrong) {
  try {
    DeviceProfile::FromJson(GetParam().json);
    FAIL() << "accepted " << GetParam().json;
  } catch (const DeviceProfileError& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
  }
}

// The numbers cover several ways to be unfit: a quoted 8, a fraction, a negative, 3000000000,
// which is above the 32-bit signed limit of 2147483647, and 4294967296, which is 2^32 and would
// become 0 if cut to 32 bits. The last two documents differ in kind: one is valid JSON but an
// array, the other breaks off after a comma.
INSTANTIATE_TEST_SUITE_P(
    Documents, DeviceProfileErrors,
    ::testing::Values(
        BadDocument{R"({"cpuCount": 8})", "unknown field \"cpuCount\""},
        BadDocument{R"({"processorCount": "8"})",
                    "field \"processorCount\" must be a whole number"},
        BadDocument{R"({"systemMemorySize": 3.5})", "field \"systemMemorySize\""},
        BadDocument{R"({"screenWidth": -1})", "field \"screenWidth\""},
        BadDocument{R"({"screenHeight": 4294967296})", "field \"screenHeight\""},
        BadDocument{R"({"graphicsMemorySize": 3000000000})", "field \"graphicsMemorySize\""},
        BadDocument{R"({"isEditor": 1})", "field \"isEditor\" must be true or false"},
        BadDocument{R"({"deviceModel": null})", "field \"deviceModel\" must be a text, not null"},
        BadDocument{R"({"deviceModel": [[1, 2], {"a": 3}]})",
                    "field \"deviceModel\" must be a text, not an array"},
        BadDocument{R"({"platform": "Andriod"})", "field \"platform\" must be one of Android"},
        BadDocument{R"({"internetReachability": 2})", "field \"internetReachability\""},
        BadDocument{R"(["Android"])", "must be a JSON object"},
        BadDocument{R"({"platform": "Android",)", "not valid JSON"}));

TEST(DeviceProfile, ADeeplyNestedValueIsNamedByItsKindAndALongOneCutShort) {
  // Nested 100000 arrays deep, so the error must name the kind of value without printing it, and
  // neither parsing nor cleanup may run out of stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  try {
    DeviceProfile::FromJson(R"({"deviceModel": )" + deep + "}");
    FAIL() << "accepted";
  } catch (const DeviceProfileError& error) {
    EXPECT_THAT(error.what(), EndsWith("must be a text, not an array"));
  }
  try {
    DeviceProfile::FromJson(R"({"processorCount": ")" + std::string(100000, 'x') + "\"}");
    FAIL() << "accepted";
  } catch (const DeviceProfileError& error) {
    // The quoted value is cut after 63 of its 100000 characters, and the dots take the place of
    // the rest and of the closing quote.
    EXPECT_THAT(error.what(), EndsWith("not \"" + std::string(63, 'x') + "..."));
  }
}

TEST(DeviceProfile, LoadNamesTheFileInItsErrors) {
  testing_support::TempDir dir;
  const auto file = dir / "phone.json";
  // The platform is valid and the region is a number, so the error must name the region field as
  // well as the file. The temporary stream closes at the end of the statement, which puts the
  // bytes on disk before Load reads them.
  std::ofstream(file) << R"({"platform": "LinuxPlayer", "region": 7})";
  try {
    DeviceProfile::Load(file);
    FAIL();
  } catch (const DeviceProfileError& error) {
    EXPECT_THAT(error.what(), HasSubstr(file.string()));
    EXPECT_THAT(error.what(), HasSubstr("\"region\""));
  }
  // A file that cannot be read raises the same error type as a bad document, so callers need only
  // one catch.
  EXPECT_THROW(DeviceProfile::Load(dir / "missing.json"), DeviceProfileError);

  std::ofstream(file, std::ios::trunc) << R"({"platform": "LinuxPlayer"})";
  EXPECT_EQ(DeviceProfile::Load(file).platform, RuntimePlatform::LinuxPlayer);
}

TEST(DeviceProfile, EnumNamesRoundTrip) {
  for (auto platform :
       {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer,
        RuntimePlatform::WindowsPlayer, RuntimePlatform::OSXPlayer, RuntimePlatform::LinuxEditor,
        RuntimePlatform::WindowsEditor, RuntimePlatform::OSXEditor}) {
    // The parser returns an optional, which equals the plain enum value only if it holds that
    // value; an unrecognised name fails here too.
    EXPECT_EQ(engine::ParseRuntimePlatform(engine::ToString(platform)), platform);
  }
  for (auto reach :
       {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
        NetworkReachability::ReachableViaLocalAreaNetwork}) {
    EXPECT_EQ(engine::ParseNetworkReachability(engine::ToString(reach)), reach);
  }
  // Names must match in case: "Android" is accepted and "android" gives no value.
  EXPECT_FALSE(engine::ParseRuntimePlatform("android").has_value());
}

TEST(Device, AScopeReplacesTheCurrentProfileAndRestoresIt) {
  // Copied as a string, not held by reference, so the last check compares with the text from
  // before the scope.
  const std::string before = Device::Current().deviceModel;
  {
    DeviceProfile tablet;
    tablet.deviceModel = "iPad7,5";
    // The replacement lasts until the closing brace destroys this object, so the object needs a
    // name; a temporary would restore the old profile at once.
    Device::Scope scope(tablet);
    EXPECT_EQ(Device::Current().deviceModel, "iPad7,5");
  }
  EXPECT_EQ(Device::Current().deviceModel, before);
}

}  // namespace
