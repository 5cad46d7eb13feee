#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/application.hpp"

namespace pilewise_cli {

// A number of seconds, 0 or more; unlike CLI11's own check it also refuses nan and inf.
const CLI::Validator& SecondsValidator();

// The options `run` and `demo` share, read into an ApplicationOptions.
struct HostOptions {
  std::string device;
  int frames = -1;
  double seconds = -1;
  std::string data;
  std::string server;
  std::string contentBase;
  std::string caFile;
  std::string sdkConfig;
  std::string analyticsBase;
  std::size_t luaMemory = 1024;
  double scriptTimeout = 30;
  std::string progress = "auto";
  std::string sdkAnswers = "phone";
  std::vector<std::string> snapshots;
  int snapshotEvery = 0;
  std::string snapshotDir;

  void AddTo(CLI::App& command);
  // Fills the options the command line gave, with the scenes of the packaged app folder.
  ApplicationOptions ToApplicationOptions() const;
};

// Runs the application and turns its set-up errors into a message and exit code 1.
int RunApplication(ApplicationOptions options);

}  // namespace pilewise_cli
