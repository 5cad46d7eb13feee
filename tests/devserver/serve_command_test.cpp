#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "devserver/analytics_rows.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;

// `pilewise serve` started in the background, its stdout on a pipe and stderr in a file.
class ServeProcess {
 public:
  ServeProcess(std::vector<std::string> arguments, const std::filesystem::path& stderrFile) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    arguments.insert(arguments.begin(), {std::getenv("PILEWISE_BINARY"), "serve"});
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    stdout_ = fdopen(out[0], "r");
  }
  ~ServeProcess() {
    if (pid_ > 0) Stop();
    if (stdout_ != nullptr) std::fclose(stdout_);
  }
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  std::string FirstLine() {
    char line[256] = {};
    if (stdout_ == nullptr || std::fgets(line, sizeof line, stdout_) == nullptr) return "";
    return line;
  }
  // Sends SIGTERM and returns the exit code (-1 when it did not exit normally).
  int Stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* stdout_ = nullptr;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ServeCommand, PrintsItsAddressFirstLogsEachRequestAndStopsCleanly) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  testing_support::TempDir folder;
  std::ofstream(folder / "versions.json") << R"({"code":0,"curVersioncode":"1.0.0"})";
  ServeProcess serve({"--versions", (folder / "versions.json").string()}, folder / "stderr.txt");

  const std::string first = serve.FirstLine();
  std::smatch port;
  ASSERT_TRUE(std::regex_match(first, port, std::regex(R"(serving http://127\.0\.0\.1:(\d+)/\n)")))
      << first;
  httplib::Client client("127.0.0.1", std::stoi(port[1]));
  auto answer = client.Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, R"({"code":0,"curVersioncode":"1.0.0"})");

  EXPECT_EQ(serve.Stop(), 0);
  EXPECT_THAT(ReadAll(folder / "stderr.txt"), HasSubstr("POST /getVersionInfo -> 200"));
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

  ServeProcess serve({"--analytics-db", (folder / "rows.db").string()}, folder / "stderr.txt");
  const std::string first = serve.FirstLine();
  ASSERT_THAT(first, testing::StartsWith("serving http://127.0.0.1:"));
  const std::string base = first.substr(std::string("serving ").size(),
                                        first.size() - std::string("serving ").size() - 1);
  const auto run = testing_support::RunPilewise(
      "run --content " + ShellQuote((folder / "packed").string()) + " --seconds 1 --data " +
      ShellQuote((folder / "data").string()) + " --analytics-base " + ShellQuote(base));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(serve.Stop(), 0);

  devserver::AnalyticsRows stored(folder / "rows.db");
  const auto rows = stored.All();
  EXPECT_THAT(rows, testing::Contains(HasSubstr("stored by serve")));
  EXPECT_THAT(rows, testing::Contains(HasSubstr(R"("table":"RecordLoading")")));
}

TEST(ServeCommand, ATakenPortIsAClearError) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  httplib::Server holder;
  const int taken = holder.bind_to_any_port("127.0.0.1");
  // Bounded, so that a server that shares the port instead fails the test rather than hanging.
  const auto result =
      testing_support::RunPilewiseThenSignal("serve --port " + std::to_string(taken), 10, "KILL");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.output, HasSubstr("cannot listen on 127.0.0.1:" + std::to_string(taken)));
}

}  // namespace
