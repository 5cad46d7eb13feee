#pragma once

#include <string>
#include <vector>

#include "support/program_run.hpp"

namespace testing_support {

// Runs the built pilewise program (PILEWISE_BINARY) with `arguments` on a new pseudo-terminal
// of `columns` columns (TERM=xterm) as its stdin, stdout and stderr, and collects what it wrote
// there: the bytes a terminal receives, line breaks as "\r\n". Killed (exit code -1) when still
// running after `timeoutSeconds`.
ProgramResult RunPilewiseOnTerminal(const std::vector<std::string>& arguments, int columns,
                                    double timeoutSeconds);

}  // namespace testing_support
