#include "support/program_run.hpp"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

bool HasPilewise() { return std::getenv("PILEWISE_BINARY") != nullptr; }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProgramResult RunPilewise(const std::string& arguments, Capture capture) {
  ProgramResult result;
  const char* binary = std::getenv("PILEWISE_BINARY");
  if (binary == nullptr) return result;
  const std::string command = ShellQuote(binary) + " " + arguments +
                              (capture == Capture::StderrOnly ? " 2>&1 >/dev/null" : " 2>&1");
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

}  // namespace testing_support
