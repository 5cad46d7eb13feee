/*
 * Checks option values while the command line is parsed and words the answer when parsing fails.
 * Each validator returns an empty string to accept a value and a message to refuse it, which CLI11
 * turns into a ParseError; FinishParse then prints that error and picks the exit code. The path
 * validators look at the file system at parse time, so a path can still change before the command
 * uses it.
 */
#include "option_checks.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pilewise_cli {
namespace {

namespace fs = std::filesystem;

// What the path names, without following a failure into an exception.
fs::file_status StatusOf(const std::string& path) {
  // A failed lookup, such as one refused for lack of permission, yields a status for which
  // fs::exists is false, so callers report such a path as not existing.
  std::error_code error;
  return fs::status(path, error);
}

}  // namespace

std::string UsageExitLine() {
  return fmt::format("Exit code {} for a usage error (an option or input the command refuses).",
                     kUsageError);
}

CLI::Validator WholeNumber(std::int64_t least, std::int64_t most, std::string whyLeast) {
  return CLI::Validator(
      [least, most, whyLeast](const std::string& text) -> std::string {
        std::int64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        // from_chars skips no spaces and takes no plus sign, and it stops at the first character
        // that does not fit: "1e3" is read as 1 with stop at the "e", so it is refused. A number
        // too big for 64 bits sets error.
        const bool whole = error == std::errc{} && stop == end && !text.empty();
        // The special reason is given only for a proper number that is too small. Without
        // whyLeast, "-1" against 0 to 36000 gets the general message below.
        if (whole && value < least && !whyLeast.empty()) {
          return fmt::format("{} is too few: {}", text, whyLeast);
        }
        if (!whole || value < least || value > most) {
          return fmt::format("'{}' is not a whole number from {} to {}", text, least, most);
        }
        return {};
      },
      fmt::format("INT in [{} - {}]", least, most));
}

CLI::Validator Number(double least, double most) {
  return {[least, most](const std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // The empty test is needed because strtod reads "" as 0 with end at the end of the
            // text, which would pass wherever 0 is in range. strtod also accepts "inf" and "nan",
            // and turns "1e999" into infinity, hence isfinite.
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) ||
                value < least || value > most) {
              return fmt::format("'{}' is not a number from {} to {}", text, least, most);
            }
            return {};
          },
          fmt::format("NUMBER in [{} - {}]", least, most)};
}

const CLI::Validator& NotEmpty() {
  // Built on the first call and kept for the life of the program, so returning a reference is
  // sound. The other validators without parameters do the same.
  static const CLI::Validator validator(
      [](const std::string& text) -> std::string {
        return text.empty() ? "must not be empty" : std::string();
      },
      "TEXT");
  return validator;
}

const CLI::Validator& ExistingFolder() {
  static const CLI::Validator validator(
      [](const std::string& text) -> std::string {
        if (text.empty()) return "must not be empty";
        const auto status = StatusOf(text);
        if (!fs::exists(status)) return fmt::format("{} does not exist", text);
        if (!fs::is_directory(status)) return fmt::format("{} is not a folder", text);
        return {};
      },
      "DIR");
  return validator;
}

const CLI::Validator& FolderOrMissing() {
  static const CLI::Validator validator(
      [](const std::string& text) -> std::string {
        if (text.empty()) return "must not be empty";
        const auto status = StatusOf(text);
        if (fs::exists(status) && !fs::is_directory(status))
          return fmt::format("{} is not a folder", text);
        return {};
      },
      "DIR");
  return validator;
}

const CLI::Validator& ExistingFile() {
  static const CLI::Validator validator(
      [](const std::string& text) -> std::string {
        if (text.empty()) return "must not be empty";
        const auto status = StatusOf(text);
        if (!fs::exists(status)) return fmt::format("{} does not exist", text);
        if (fs::is_directory(status)) return fmt::format("{} is a folder, not a file", text);
        return {};
      },
      "FILE");
  return validator;
}

const CLI::Validator& WritableFile() {
  static const CLI::Validator validator(
      [](const std::string& text) -> std::string {
        if (text.empty()) return "must not be empty";
        if (fs::is_directory(StatusOf(text)))
          return fmt::format("{} is a folder, not a file", text);
        const auto folder = fs::path(text).parent_path();
        // A bare name such as "a.png" has no parent path and lands in the current folder; looking
        // up the empty path would wrongly report a missing folder.
        if (folder.empty()) return {};
        const auto status = StatusOf(folder.string());
        if (!fs::exists(status))
          return fmt::format("the folder {} does not exist", folder.string());
        if (!fs::is_directory(status)) return fmt::format("{} is not a folder", folder.string());
        return {};
      },
      "FILE");
  return validator;
}

int FinishParse(const CLI::App& app, const CLI::ParseError& error) {
  // CLI11 reports --help and --version as parse errors with a success code, and app.exit prints
  // their text.
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
  std::string command = app.get_name();
  std::string help = command + " --help";
  // Without a filter this lists the subcommands that were parsed, so an error in pack points to
  // `pilewise pack --help`, and one before any subcommand to `pilewise --help`.
  const auto chosen = app.get_subcommands();
  if (!chosen.empty()) {
    command += " " + chosen.back()->get_name();
    help = command + " --help";
  }
  fmt::print(stderr, "{}: {}\nRun `{}` for the options.\n", command, error.what(), help);
  return kUsageError;
}

}  // namespace pilewise_cli
