#include "support/program_run.hpp"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

// The analytics rows and version checks of the programs the tests run go to a closed loopback
// port unless a test names another address, never to the build's hosts: their name lookup goes
// through the machine's resolver, and one lost answer holds the check for the resolver's five
// seconds. Set here, before main, while the test process has no other thread to read the
// environment meanwhile; ctest cannot pass more than one variable through the test discovery.
const bool kClosedPortDefaults = [] {
  constexpr const char* kClosedPort = "http://127.0.0.1:9/";
  ::setenv("PILEWISE_SERVER", kClosedPort, 0);
  ::setenv("PILEWISE_ANALYTICS_BASE", kClosedPort, 0);
  return true;
}();

}  // namespace

bool HasPilewise() { return std::getenv("PILEWISE_BINARY") != nullptr; }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

namespace {

ProgramResult RunShell(const std::string& command) {
  ProgramResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.output.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

ProgramResult RunShellCommand(const std::string& commandLine) {
  return RunShell(commandLine + " 2>&1");
}

bool HasProgram(const std::string& program) {
  return RunShell("command -v " + ShellQuote(program) + " >/dev/null 2>&1").exitCode == 0;
}

ProgramResult RunPilewise(const std::string& arguments, Capture capture) {
  const char* binary = std::getenv("PILEWISE_BINARY");
  if (binary == nullptr) return {};
  return RunShell(ShellQuote(binary) + " " + arguments +
                  (capture == Capture::StderrOnly ? " 2>&1 >/dev/null" : " 2>&1"));
}

ProgramResult RunPilewiseThenSignal(const std::string& arguments, double seconds,
                                    const std::string& signal) {
  const char* binary = std::getenv("PILEWISE_BINARY");
  if (binary == nullptr) return {};
  const auto tenths = std::to_string(static_cast<long>(seconds * 10));
  // Waits up to `tenths` tenths of a second for the program to end by itself; the shell's exit
  // status is the program's (wait passes it on).
  const auto waitFor = [](const std::string& limit) {
    return "i=0; while [ $i -lt " + limit +
           " ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i+1)); done; ";
  };
  // One that ignores the signal is killed after ten more seconds, so a test fails, not hangs.
  return RunShell("{ " + ShellQuote(binary) + " " + arguments + " 2>&1 & pid=$!; " +
                  waitFor(tenths) + "kill -" + signal + " $pid 2>/dev/null; " + waitFor("100") +
                  "kill -KILL $pid 2>/dev/null; wait $pid; }");
}

ProgramResult RunPilewiseThenSignalOnceLogged(const std::string& arguments,
                                              const std::string& marker,
                                              const std::string& signal) {
  const char* binary = std::getenv("PILEWISE_BINARY");
  if (binary == nullptr) return {};
  // The output goes to a file the shell watches; it is shown once the program has ended, and
  // the shell exits with the program's status.
  return RunShell("out=$(mktemp) || exit 1; " + ShellQuote(binary) + " " + arguments +
                  " >\"$out\" 2>&1 & pid=$!; i=0; while [ $i -lt 300 ] && kill -0 $pid 2>/dev/null"
                  " && ! grep -qF -- " +
                  ShellQuote(marker) + " \"$out\"; do sleep 0.1; i=$((i+1)); done; kill -" +
                  signal +
                  " $pid 2>/dev/null; i=0; while [ $i -lt 100 ] && kill -0 $pid 2>/dev/null; do "
                  "sleep 0.1; i=$((i+1)); done; kill -KILL $pid 2>/dev/null; wait $pid; "
                  "status=$?; cat \"$out\"; rm -f \"$out\"; exit $status");
}

}  // namespace testing_support
