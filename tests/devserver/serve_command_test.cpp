/*
 * Runs the real program's serve command as a child process and checks it from outside, through
 * what it prints, answers, logs and stores and the code it exits with. The first two tests start a
 * server on files in a temporary folder, send it requests, stop it, and then read what it left
 * behind. The last one occupies a port first and expects the command to give up. Without a
 * configured binary, each test is skipped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "devserver/analytics_rows.hpp"
#include "support/child_process.hpp"
#include "support/program_run.hpp"
#include "support/serve_process.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;

using testing_support::ReadTextFile;
using testing_support::ServeProcess;

TEST(ServeCommand, PrintsItsAddressFirstLogsEachRequestAndStopsCleanly) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  testing_support::TempDir folder;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // server is started on it.
  std::ofstream(folder / "versions.json") << R"({"code":0,"curVersioncode":"1.0.0"})";
  ServeProcess serve({"--versions", (folder / "versions.json").string()}, folder.path());

  const std::string output = ReadTextFile(folder / "serve.out");
  std::smatch port;
  // The whole output has to match, so one extra line before or after the address fails the test.
  // The match points into `output`, which therefore has to stay a named string.
  ASSERT_TRUE(std::regex_match(output, port, std::regex(R"(serving http://127\.0\.0\.1:(\d+)/\n)")))
      << output;
  EXPECT_EQ(std::stoi(port[1]), serve.port());
  httplib::Client client("127.0.0.1", serve.port());
  auto answer = client.Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, R"({"code":0,"curVersioncode":"1.0.0"})");

  EXPECT_EQ(serve.Stop(), 0);
  EXPECT_THAT(serve.RequestLog(), HasSubstr("POST /getVersionInfo -> 200"));
}

TEST(ServeCommand, KeepsTheRowsThatTheHostPostsInItsAnalyticsStore) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  using testing_support::ShellQuote;
  testing_support::TempDir folder;
  const auto script = folder / "source/Assets/LuaScripts/global/Global.lua.txt";
  std::filesystem::create_directories(script.parent_path());
  std::ofstream(script) << R"(BQReporter.PutTamselLog("stored by serve") return {}, {}, {})";
  const auto packed =
      testing_support::RunPilewise("pack " + ShellQuote((folder / "source").string()) + " " +
                                   ShellQuote((folder / "packed").string()));
  ASSERT_EQ(packed.exitCode, 0) << packed.output;

  ServeProcess serve({"--analytics-db", (folder / "rows.db").string()}, folder.path());
  const std::string& base = serve.base();
  ASSERT_THAT(base, testing::StartsWith("http://127.0.0.1:"));
  const auto run = testing_support::RunPilewise(
      "run --content " + ShellQuote((folder / "packed").string()) + " --seconds 1 --data " +
      ShellQuote((folder / "data").string()) + " --analytics-base " + ShellQuote(base));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Stopped before the database is opened below, so the rows are read after the writing process
  // has exited.
  EXPECT_EQ(serve.Stop(), 0);

  devserver::AnalyticsRows stored(folder / "rows.db");
  const auto rows = stored.All();
  EXPECT_THAT(rows, testing::Contains(HasSubstr("stored by serve")));
  // The script above never names this table, so the name has to come from the program.
  EXPECT_THAT(rows, testing::Contains(HasSubstr(R"("table":"RecordLoading")")));
}

TEST(ServeCommand, ATakenPortIsAClearError) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  httplib::Server holder;
  const int taken = holder.bind_to_any_port("127.0.0.1");
  // Bounded, so that a server that shares the port instead fails the test rather than hanging.
  const auto result =
      testing_support::RunPilewiseThenSignal("serve --port " + std::to_string(taken), 10, "KILL");
  // A process ended by KILL has no exit code of its own, so 1 means that the command gave up by
  // itself.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.output, HasSubstr("cannot listen on 127.0.0.1:" + std::to_string(taken)));
}

}  // namespace
