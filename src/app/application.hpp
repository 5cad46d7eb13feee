#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/sdk_answers.hpp"
#include "platform/render/screen_snapshots.hpp"

// A problem found before the application starts (missing content, a bad device profile...);
// the message says what and where.
class ApplicationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ApplicationOptions {
  // The packed content: `<contentFolder>/Android/` holds the script and data bundles.
  std::filesystem::path contentFolder;
  // A device profile document; the default Android phone when none.
  std::optional<std::filesystem::path> deviceProfile;
  // Runs this many frames on the virtual clock, then exits; real time until a stop signal
  // when none. While network transfers are under way, each frame waits for them up to its own
  // length in real time.
  std::optional<int> frames;
  // Runs in real time for this long, then exits as after a stop signal.
  std::optional<double> seconds;
  // The persistent data folder (settings store, download cache); the profile's when none.
  std::optional<std::filesystem::path> dataFolder;
  // Overrides of the game server and content base addresses.
  std::optional<std::string> serverAddress;
  std::optional<std::string> contentBase;
  // A PEM file of certificate authorities trusted for HTTPS besides the system's.
  std::optional<std::filesystem::path> caFile;
  // The SDKs' identifiers and keys (a JSON object); the PILEWISE_SDK_* variables override it.
  std::optional<std::filesystem::path> sdkConfig;
  // How the SDK stand-ins answer the host's start-up calls.
  SdkAnswerMode sdkAnswers = SdkAnswerMode::Phone;
  // Override of the analytics endpoint's base address.
  std::optional<std::string> analyticsBase;
  // The packaged app folder's scene documents, by scene name.
  std::map<std::string, nlohmann::json> scenes;
  // The files of the packaged app folder's Resources/, by their path there.
  std::map<std::string, std::string> resources;
  // The packaged renderer asset (its features and their settings); none: no effects.
  std::optional<std::string> rendererAsset;
  // The packaged pipeline asset (shadow settings); none: the pipeline's defaults.
  std::optional<std::string> pipelineAsset;
  // Limits of the script runtime: the memory it may hold, and how long one call from the host
  // into a script may run (0: no limit).
  std::size_t luaMemoryMiB = 1024;
  double scriptTimeoutSeconds = 30;
  // Shows the "Hotfix" scene's progress as a one-line bar at the foot of the log on stderr (for
  // a terminal) instead of only the log lines.
  bool progressBar = false;
  // Frames whose screen is written as PNG files.
  engine::SnapshotPlan snapshots;
};

// The application as the phone would start it: device, settings and scenes set up, the "Game"
// scene loaded, frames run until the end, then the exit sent to every behaviour (the global
// script's "_OnApplicationExit" among them). SIGINT and SIGTERM end the run the same way, after
// stopping a script call under way; so does a script's os.exit(code), with that exit code.
class Application {
 public:
  explicit Application(ApplicationOptions options);

  // Throws ApplicationError when the content or the device profile cannot be used. Returns
  // the exit code: 0 or the one a script gave os.exit, or 3 when the script side never started.
  int Run();

 private:
  void CheckContent() const;

  ApplicationOptions options_;
};
