#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lua/binding_index.hpp"

// An input of an analysis run that cannot be used (a missing script, a log that is not a
// file, an output folder that cannot be written); the message says which and why.
class ReplayInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReplayAnalysisOptions {
  std::filesystem::path script;
  std::optional<std::filesystem::path> block;
  std::filesystem::path log;
  std::filesystem::path out;
  // Stands for the content system: the text asset at an address is the file of that path below
  // this folder (modules a.b: Assets/LuaScripts/a/b.lua.txt).
  std::filesystem::path content;
  std::size_t luaMemoryMiB = 1024;
  double scriptTimeoutSeconds = 600;
  // Told the play-log lines read so far, after each thousand.
  std::function<void(std::size_t linesRead)> progress;
  // The classes the analysis runtime can bind: the application's binding list.
  std::span<const lua::Binding> bindings;
};

struct ReplayAnalysisResult {
  struct File {
    std::filesystem::path path;
    std::size_t rows = 0;
    std::string error;  // empty when the file was written
  };

  // The analysis script ran to its end.
  bool finished = false;
  // Why it did not: the failure the script ended with.
  std::string failure;
  // The four table files, each written whole with every row added, also after a failure.
  std::vector<File> files;
  std::size_t failedRows = 0;
};

// One analysis run as `pilewise replay` makes it: a ReplayManager on an engine of its own, with
// the script, the block module, the play log and the output folder as settings; the script
// runs when the component is created. Throws ReplayInputError before anything runs when an
// input cannot be used. The analysis runtime's data folder is the output folder.
ReplayAnalysisResult RunReplayAnalysis(const ReplayAnalysisOptions& options);
