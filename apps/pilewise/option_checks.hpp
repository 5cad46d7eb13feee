#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace pilewise_cli {

// The exit code of every usage error, whichever subcommand: a value the options refuse, a
// missing or unknown option, an input file or folder named on the command line that cannot be
// used as one. A subcommand's own failures use 1 (and `run` 3), so a script can tell the two
// apart.
inline constexpr int kUsageError = 2;

// The text of every help screen's last line about exit codes for usage errors.
std::string UsageExitLine();

// A whole number from `least` to `most`, read exactly (no sign for an unsigned option, no
// trailing text): CLI11's own range check prints its bounds as doubles, hundreds of digits long.
// `whyLeast`, when given, is the reason told for a number below `least`.
CLI::Validator WholeNumber(std::int64_t least, std::int64_t most, std::string whyLeast = {});
// A finite number from `least` to `most`.
CLI::Validator Number(double least, double most);
// A text that is not empty: an empty --data or --server would otherwise mean the default.
const CLI::Validator& NotEmpty();
// A folder that must exist: "does not exist" and "is not a folder" are told apart.
const CLI::Validator& ExistingFolder();
// A folder the command makes when missing: refused only when something else is in its place.
const CLI::Validator& FolderOrMissing();
// A file that must exist: "does not exist" and "is a folder" are told apart.
const CLI::Validator& ExistingFile();
// A file the command writes: its folder must exist, and the name must not be a folder.
const CLI::Validator& WritableFile();

// Turns a parse error into the program's answer: help and version go to stdout with exit 0;
// anything else is one line on stderr, a pointer to --help, and kUsageError.
int FinishParse(const CLI::App& app, const CLI::ParseError& error);

}  // namespace pilewise_cli
