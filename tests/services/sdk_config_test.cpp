/*
 * Checks where SDK settings come from: empty defaults, then a JSON file, then environment
 * variables that override it. The settings are static members shared by the whole process, so the
 * fixture resets them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "services/sdk_config.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SDKConfigTest : public ::testing::Test {
 protected:
  SDKConfigTest() { SDKConfig::Reset(); }
  ~SDKConfigTest() override {
    // Variables set by a test outlive it within this process and would override the settings of a
    // later one.
    for (const char* name : {"PILEWISE_SDK_TD_APPId", "PILEWISE_SDK_AD_IDs"}) unsetenv(name);
    SDKConfig::Reset();
  }
};

TEST_F(SDKConfigTest, NothingIsBuiltIn) {
  EXPECT_EQ(SDKConfig::appsflyerDevkey, "");
  EXPECT_EQ(SDKConfig::TD_ServerUrl, "");
  EXPECT_TRUE(SDKConfig::AD_IDs.empty());
  EXPECT_EQ(SDKConfig::Keys().size(), 14U);
}

TEST_F(SDKConfigTest, AFileSetsTheFieldsItNamesAndTheEnvironmentWins) {
  testing_support::TempDir folder;
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(folder / "sdk.json") << R"({"TD_APPId": "from-file", "appsflyerDevkey": "dev",
                                           "AD_IDs": ["abcdefghij.skadnetwork"]})";
  SDKConfig::LoadFile(folder / "sdk.json");
  EXPECT_EQ(SDKConfig::TD_APPId, "from-file");
  EXPECT_EQ(SDKConfig::appsflyerDevkey, "dev");
  EXPECT_THAT(SDKConfig::AD_IDs, ElementsAre("abcdefghij.skadnetwork"));

  setenv("PILEWISE_SDK_TD_APPId", "from-env", 1);
  // A list is given as one text separated by commas and replaces the file's list instead of adding
  // to it. The key not named in the environment keeps its file value.
  setenv("PILEWISE_SDK_AD_IDs", "a.skadnetwork,b.skadnetwork", 1);
  SDKConfig::ApplyEnvironment();
  EXPECT_EQ(SDKConfig::TD_APPId, "from-env");
  EXPECT_EQ(SDKConfig::appsflyerDevkey, "dev");
  EXPECT_THAT(SDKConfig::AD_IDs, ElementsAre("a.skadnetwork", "b.skadnetwork"));
}

TEST_F(SDKConfigTest, ABadConfigNamesTheProblemAndChangesNothing) {
  SDKConfig::TD_APPId = "kept";
  struct Case {
    std::string json;
    const char* message;
  };
  // Several rows put a valid TD_APPId before the bad entry. It must still read "kept" afterwards,
  // so the whole text has to be checked before any field is assigned. The last row fails on length
  // alone, with a value of 3000 characters.
  for (const Case& c :
       {Case{R"({"TD_APPId": "new", "Unknown": "x"})", "unknown SDK setting Unknown"},
        Case{R"({"TD_APPId": 5})", "TD_APPId is not a text"},
        Case{R"({"TD_APPId": "new", "AD_IDs": [1]})", "AD_IDs is not a list"},
        Case{"[1]", "not a JSON object"}, Case{"{", "not a JSON object"},
        Case{R"({"TD_APPId": "new", "AppKey": ")" + std::string(3000, 'a') + "\"}",
             "longer than"}}) {
    try {
      SDKConfig::Load(c.json);
      // Reached only if Load accepts the text, which is itself a failure.
      ADD_FAILURE() << c.json;
    } catch (const SDKConfigError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
    EXPECT_EQ(SDKConfig::TD_APPId, "kept");
  }
}

TEST_F(SDKConfigTest, TooManyAdIdsAreRefused) {
  std::string list;
  // The <= makes one entry more than the limit, the smallest list that must be refused.
  for (std::size_t i = 0; i <= SDKConfig::kMaxAdIds; ++i) list += "x,";
  setenv("PILEWISE_SDK_AD_IDs", list.c_str(), 1);
  EXPECT_THROW(SDKConfig::ApplyEnvironment(), SDKConfigError);
  EXPECT_TRUE(SDKConfig::AD_IDs.empty());
}

TEST_F(SDKConfigTest, AMissingFileIsAnError) {
  testing_support::TempDir folder;
  EXPECT_THROW(SDKConfig::LoadFile(folder / "absent.json"), SDKConfigError);
}

}  // namespace
