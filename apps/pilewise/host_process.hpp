#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pilewise_cli {

// Runs this program again as a process of its own with `arguments`, as a user would run it by
// hand, so that each run starts from a fresh process. Its stdout and stderr are copied to our
// stderr as they come (through a terminal of their own when our stderr is a terminal, so the
// child shows what it shows on a terminal) and each line is also handed to `onLine`, without
// its line end and cut at kMaxLineBytes. Returns the exit code, or 128 + the signal that ended
// it. Throws std::runtime_error when the process cannot be started.
class HostProcess {
 public:
  using LineHandler = std::function<void(std::string_view line)>;
  static constexpr std::size_t kMaxLineBytes = std::size_t{64} * 1024;

  static int Run(const std::vector<std::string>& arguments, const LineHandler& onLine);
};

}  // namespace pilewise_cli
