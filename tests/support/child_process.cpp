/*
 * Spawns a program with its output going to files, and ends it through one path, Wait. The
 * constructor leaves a positive pid_ only when the spawn succeeded, and Wait sets it back to -1
 * once it is done with the child, so later calls to Signal, Wait and the destructor touch no
 * process. The exit code and signal stay stored, so a second Wait returns the same code at once.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& stdoutFile,
                           const std::filesystem::path& stderrFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Two separate opens of one file would each have their own offset and overwrite each other; a
  // duplicated descriptor shares the offset.
  if (stderrFile == stdoutFile) {
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must stay unchanged until the spawn
  // returns.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Wait(0);
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Wait(double seconds) {
  if (pid_ <= 0) return exitCode_;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  pid_t done = waitpid(pid_, &status, WNOHANG);
  while (done == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    done = waitpid(pid_, &status, WNOHANG);
  }
  // Still 0 means time ran out. Wait(0) polls once and comes straight here; SIGKILL cannot be
  // caught, so the blocking waitpid can follow.
  const bool overdue = done == 0;
  if (overdue) {
    kill(pid_, SIGKILL);
    done = waitpid(pid_, &status, 0);
  }
  // The system may give a reaped pid to another process, so it must not be signalled again.
  pid_ = -1;
  ended_ = true;
  // One killed here for being overdue has neither an exit code nor a signal of its own.
  if (done > 0 && !overdue && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  if (done > 0 && !overdue && WIFSIGNALED(status)) termSignal_ = WTERMSIG(status);
  return exitCode_;
}

std::string ReadTextFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
