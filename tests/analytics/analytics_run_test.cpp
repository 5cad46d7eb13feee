#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "row_server.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace analytics_testing {
namespace {

using ::testing::HasSubstr;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

// The real program on packed content, its rows going to a loopback endpoint.
class AnalyticsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
    if (const char* base = std::getenv("PILEWISE_ANALYTICS_BASE")) saved_ = base;
    const auto script = folder / "source/Assets/LuaScripts/global/Global.lua.txt";
    std::filesystem::create_directories(script.parent_path());
    std::ofstream(script) << R"(
      BQReporter.PutTamselLog("hello from the global script")
      return {}, {}, {})";
    const auto packed = RunPilewise("pack " + ShellQuote((folder / "source").string()) + " " +
                                    ShellQuote((folder / "packed").string()));
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
  }
  // The tests point the program elsewhere through the environment; the address every other
  // test of this process relies on comes back afterwards.
  void TearDown() override {
    if (saved_) {
      ::setenv("PILEWISE_ANALYTICS_BASE", saved_->c_str(), 1);
    } else {
      ::unsetenv("PILEWISE_ANALYTICS_BASE");
    }
  }

  testing_support::ProgramResult Run(const std::string& options) {
    return RunPilewise("run --content " + ShellQuote((folder / "packed").string()) +
                       " --seconds 1 --data " + ShellQuote((folder / "data").string()) + " " +
                       options);
  }

  // The tables of the rows received, with the loading stage of a loading row.
  std::vector<std::string> Tables() const {
    std::vector<std::string> tables;
    for (const auto& received : server.Rows()) {
      const auto row = nlohmann::json::parse(received.row);
      std::string table = row.at("table");
      // A row with loadingStage 1 and loadingTimes 0 becomes "RecordLoading 1 loads 0"; other rows
      // keep just their table name.
      if (table == "RecordLoading") {
        table += " " + std::to_string(row.at("loadingStage").get<int>()) + " loads " +
                 std::to_string(row.at("loadingTimes").get<int>());
      }
      tables.push_back(table);
    }
    return tables;
  }

  testing_support::TempDir folder;
  RowServer server;
  std::optional<std::string> saved_;
};

TEST_F(AnalyticsRun, TheScriptHostsRowsAndAScriptsRowReachTheEndpointGivenOnTheCommandLine) {
  ::setenv("PILEWISE_ANALYTICS_BASE", server.FailingBase().c_str(), 1);
  const auto run = Run("--analytics-base " + ShellQuote(server.Base()));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Stage 1 leaves with the SDK start-up's creation, before the host counts today's load;
  // stage 2 races the version check's answer, which comes before the count. The install row
  // follows the attribution SDK's first conversion data, which the stand-in sends as a phone's.
  EXPECT_THAT(Tables(), ::testing::UnorderedElementsAre(
                            "RecordLoading 1 loads 0", "RecordLoading 4 loads 1",
                            ::testing::AnyOf("RecordLoading 2 loads 0", "RecordLoading 2 loads 1"),
                            "BaseData", "tamsel_log"));
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("PutBQError")));
}

TEST_F(AnalyticsRun, TheEnvironmentChoosesTheEndpointWithoutTheOption) {
  ::setenv("PILEWISE_ANALYTICS_BASE", server.FailingBase().c_str(), 1);
  const auto run = Run("");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("PutBQError: HTTP/1.1 500"));
  EXPECT_EQ(server.Requests(), 5);
}

TEST_F(AnalyticsRun, ABaseThatIsNotAnAddressIsAClearError) {
  const auto run = Run("--analytics-base ftp://example.org/");
  // A bad base ends the program with an error code instead of letting it run without analytics.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("analytics base address"));
}

}  // namespace
}  // namespace analytics_testing
