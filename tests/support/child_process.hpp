#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A program started in the background with its stdout and stderr in files, for tests that must
// act while it runs: read what it printed so far, watch the files it writes, signal or kill it.
class ChildProcess {
 public:
  // Runs `program` with `arguments` (no shell); stdout goes to `stdoutFile` and stderr to
  // `stderrFile`, both into one file when the paths are equal. started() tells whether it ran.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& stdoutFile, const std::filesystem::path& stderrFile);
  // Kills a child that still runs and reaps it, so that a failing test leaves no process behind.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const noexcept { return pid_ > 0 || ended_; }
  void Signal(int signal) const;
  // Waits up to `seconds` for the child to end, then kills it. Its exit code; -1 when a signal
  // ended it (termSignal() says which) or it had to be killed.
  int Wait(double seconds);
  int termSignal() const noexcept { return termSignal_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  int termSignal_ = 0;
};

// The whole file as text; empty when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& file);

}  // namespace testing_support
