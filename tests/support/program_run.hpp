#pragma once

#include <string>

namespace testing_support {

struct ProgramResult {
  int exitCode = -1;   // -1 when the program could not be run or did not exit normally
  std::string output;  // stdout and stderr together
};

// Whether the built pilewise program is known (PILEWISE_BINARY); tests skip without it.
bool HasPilewise();

enum class Capture { StdoutAndStderr, StderrOnly };

// Runs `pilewise <arguments>` through the shell (quote paths in `arguments`) and collects its
// output.
ProgramResult RunPilewise(const std::string& arguments, Capture capture = Capture::StdoutAndStderr);

// Runs `pilewise <arguments>` like RunPilewise, but sends it `signal` ("TERM", "INT", "KILL")
// when it is still running after `seconds` (and SIGKILL when that did not end it within ten
// seconds).
ProgramResult RunPilewiseThenSignal(const std::string& arguments, double seconds,
                                    const std::string& signal);

// Runs `pilewise <arguments>` and sends it `signal` once its output holds `marker` (or after
// thirty seconds without it), then SIGKILL when that did not end it within ten seconds: for
// signals that must reach the program in a given state, whatever the machine's load.
ProgramResult RunPilewiseThenSignalOnceLogged(const std::string& arguments,
                                              const std::string& marker, const std::string& signal);

// Runs a command line through the shell (quote paths in it) and collects its stdout and stderr;
// for tests that check the program's output with another tool.
ProgramResult RunShellCommand(const std::string& commandLine);

// Whether `program` is found on the PATH.
bool HasProgram(const std::string& program);

// Single-quotes text for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace testing_support
