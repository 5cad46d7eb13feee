#include "host_process.hpp"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pilewise_cli {
namespace {

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The two ends the child's output goes through: a terminal pair when our stderr is a terminal
// (programs draw progress bars only there), a pipe otherwise. Both ends close on exec; the
// child gets its end through the spawn's dup2.
class OutputChannel {
 public:
  OutputChannel() {
    if (isatty(STDERR_FILENO) == 1) {
      winsize size{};
      const bool sized = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0;
      if (openpty(&read_, &write_, nullptr, nullptr, sized ? &size : nullptr) == 0) {
        fcntl(read_, F_SETFD, FD_CLOEXEC);
        fcntl(write_, F_SETFD, FD_CLOEXEC);
        terminal_ = true;
        return;
      }
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) ThrowErrno("cannot make a pipe for the host's output");
    read_ = ends[0];
    write_ = ends[1];
  }
  ~OutputChannel() {
    CloseWriteEnd();
    if (read_ >= 0) close(read_);
  }
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  bool terminal() const { return terminal_; }
  int readEnd() const { return read_; }
  int writeEnd() const { return write_; }
  // Once the child has its copy: the reader then sees the end when the child's copy closes.
  void CloseWriteEnd() {
    if (write_ >= 0) close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1;
  int write_ = -1;
  bool terminal_ = false;
};

// Ctrl-C on the terminal reaches the child as well, which ends its run cleanly; we stay to
// report how far it got.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() : previous_(std::signal(SIGINT, SIG_IGN)) {}
  ~IgnoreInterrupts() { std::signal(SIGINT, previous_); }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  void (*previous_)(int);
};

pid_t Spawn(const std::vector<std::string>& arguments, int output) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (auto& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    throw std::system_error(failed, std::generic_category(), "cannot start " + program);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) ThrowErrno("cannot wait for the host process");
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

}  // namespace

int HostProcess::Run(const std::vector<std::string>& arguments, const LineHandler& onLine) {
  IgnoreInterrupts interrupts;
  OutputChannel channel;
  const pid_t pid = Spawn(arguments, channel.writeEnd());
  channel.CloseWriteEnd();

  // Into a pipe, copied on in whole lines, so that what others write to our stderr meanwhile
  // falls between lines rather than inside one. On a terminal at once: a line redrawn in place
  // (a progress bar) has no line end to wait for.
  std::string unechoed;
  std::string line;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(channel.readEnd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // End of file; a terminal pair reports EIO instead once the child's side is closed.
    if (got <= 0) break;
    unechoed.append(buffer, static_cast<std::size_t>(got));
    std::size_t count = unechoed.size();
    if (!channel.terminal() && count < kMaxLineBytes) {
      const auto end = unechoed.find_last_of('\n');
      count = end == std::string::npos ? 0 : end + 1;
    }
    std::fwrite(unechoed.data(), 1, count, stderr);
    unechoed.erase(0, count);
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        onLine(line);
        line.clear();
      } else if (line.size() < kMaxLineBytes) {
        line.push_back(c);
      }
    }
  }
  std::fwrite(unechoed.data(), 1, unechoed.size(), stderr);
  if (!line.empty()) onLine(line);
  return WaitFor(pid);
}

}  // namespace pilewise_cli
