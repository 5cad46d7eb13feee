/*
 * Runs the program on one side of a pseudo-terminal and reads the other side until it closes or
 * the deadline passes. The argument vector is built before the fork, so the child only sets TERM
 * and executes. Both ways out of the loop reap the child, and a missing binary setting or a failed
 * fork returns the default result.
 */
#include "support/terminal_run.hpp"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace testing_support {

ProgramResult RunPilewiseOnTerminal(const std::vector<std::string>& arguments, int columns,
                                    double timeoutSeconds) {
  ProgramResult result;
  const char* binary = std::getenv("PILEWISE_BINARY");
  if (binary == nullptr) return result;
  std::vector<std::string> words{binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  winsize size{};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(columns);
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) return result;
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    execv(binary, argv.data());
    // Reached only when execv failed; _exit skips the exit handlers and stream buffers inherited
    // from the test process.
    _exit(127);
  }

  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(timeoutSeconds));
  bool timedOut = false;
  std::array<char, 4096> buffer{};
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    pollfd ready{terminal, POLLIN, 0};
    // Waking at least every 100 ms lets the loop check the deadline while the program prints
    // nothing.
    const int polled = poll(&ready, 1, 100);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) continue;
    const ssize_t got = read(terminal, buffer.data(), buffer.size());
    // EIO: every holder of the terminal's other side has closed it, so the program has ended.
    if (got <= 0) break;
    result.output.append(buffer.data(), static_cast<std::size_t>(got));
  }
  // The waitpid below blocks, so an overdue program has to be killed first.
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(terminal);
  result.exitCode = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace testing_support
