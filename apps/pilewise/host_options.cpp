/*
 * Defines the command-line options of the host and turns them into the settings the application
 * starts with. AddTo binds each option to a field and attaches checks, so bad values are refused
 * during parsing; ToApplicationOptions then relies on those checks and copies over what was given,
 * together with the embedded scenes and assets. RunApplication runs the result and converts set-up
 * errors into an exit code. The fields start at empty or negative values where "not given" must be
 * told apart from a real value.
 */
#include "host_options.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "embedded_files.hpp"
#include "option_checks.hpp"

namespace pilewise_cli {
namespace {

constexpr std::string_view kSceneSuffix = ".scene.json";
// The packaged app folder's assets that Resources.Load reaches.
constexpr std::string_view kResourcesFolder = "Resources/";
constexpr std::int64_t kFewestFrames = 3;

// A terminal that takes the carriage return and erase-line a line redrawn in place needs.
bool StderrDrawsInPlace() {
  // An unset TERM still counts as capable; only the value "dumb" rules a terminal out. A
  // redirected stderr fails the isatty test whatever TERM says.
  const char* term = std::getenv("TERM");
  return isatty(STDERR_FILENO) == 1 && (term == nullptr || std::string_view(term) != "dumb");
}

// "FRAME:FILE", FRAME a frame number from 1; the frame, or nothing for anything else.
std::optional<std::pair<int, std::string>> ParseSnapshot(const std::string& text) {
  const auto colon = text.find(':');
  // Refuses a missing colon, an empty frame and an empty file name. Allowing at most nine digits
  // keeps the sum below within an int, since 999999999 is less than 2147483647.
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || colon > 9) {
    return std::nullopt;
  }
  int frame = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // For "120:out/a.png" the frame grows 1, 12, 120 and the file is "out/a.png". The split is at
    // the first colon, so the file name may contain more of them.
    frame = frame * 10 + (text[i] - '0');
  }
  if (frame < 1) return std::nullopt;
  return std::pair{frame, text.substr(colon + 1)};
}

}  // namespace

const CLI::Validator& SecondsValidator() {
  static const CLI::Validator validator(
      [](const std::string& text) -> std::string {
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "1.5s" is caught by the leftover
        // "s" and an empty text by `end` not moving. It also reads "nan" and "inf" as numbers,
        // hence the isfinite test.
        if (end == text.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0) {
          return "Value " + text + " is not a number of seconds, 0 or more";
        }
        // An empty string is how a CLI11 validator reports success.
        return {};
      },
      "NONNEGATIVE");
  return validator;
}

// The parser keeps references to the fields, so this object must stay in place until parsing is
// over.
void HostOptions::AddTo(CLI::App& command) {
  command.add_option("--device", device, "device profile (JSON); default: an Android phone")
      ->check(ExistingFile());
  // Kept so that --seconds can exclude it below: a run is limited by frames or by time, not both.
  auto* framesOption =
      command
          .add_option("--frames", frames,
                      "run N frames on the virtual clock (a frame waiting on the network lasts at "
                      "most its length in real time), then exit (default: real time until "
                      "SIGINT or SIGTERM)")
          ->check(WholeNumber(kFewestFrames, std::numeric_limits<int>::max(),
                              "the scripts start in the third frame at the earliest (the Game "
                              "scene loads, the version check answers, then the global script "
                              "runs), so give 3 or more"));
  command
      .add_option("--seconds", seconds,
                  "run in real time for S seconds, then exit cleanly (exit hook, settings saved)")
      ->check(SecondsValidator())
      ->excludes(framesOption);
  command
      .add_option("--data", data,
                  "persistent data folder (settings store, download cache); default: "
                  "$XDG_DATA_HOME/pilewise, else ~/.local/share/pilewise")
      ->check(FolderOrMissing());
  command
      .add_option("--server", server,
                  "game server base address (overrides PILEWISE_SERVER and the build's)")
      ->check(NotEmpty());
  command
      .add_option("--content-base", contentBase,
                  "release content base address (overrides PILEWISE_CONTENT_BASE)")
      ->check(NotEmpty());
  command
      .add_option("--analytics-base", analyticsBase,
                  "analytics endpoint base address, scheme and host (overrides "
                  "PILEWISE_ANALYTICS_BASE and the build's)")
      ->check(NotEmpty());
  command
      .add_option("--sdk-config", sdkConfig,
                  "the SDKs' identifiers and keys, a JSON object (PILEWISE_SDK_* override it)")
      ->check(ExistingFile());
  command
      .add_option("--ca-file", caFile,
                  "PEM file of certificate authorities to trust for HTTPS besides the system's "
                  "(certificates are always checked)")
      ->check(ExistingFile());
  // The upper bound, 2 to the power of 20 MiB, is 1 TiB.
  command
      .add_option("--lua-memory", luaMemory,
                  "MiB the script runtime may hold; a script allocation beyond it fails with a "
                  "script error")
      ->capture_default_str()
      ->check(WholeNumber(1, std::int64_t{1} << 20));
  command
      .add_option("--script-timeout", scriptTimeout,
                  "seconds one call from the host into a script may run before it is stopped "
                  "with a script error (0: no limit)")
      ->capture_default_str()
      ->check(SecondsValidator());
  command
      .add_option("--progress", progress,
                  "how the update scene shows its progress on stderr: bar (one line under the "
                  "log, redrawn in place), log (log lines only) or auto (bar when stderr is a "
                  "terminal, unless TERM is dumb)")
      ->capture_default_str()
      ->check(CLI::IsMember({"auto", "bar", "log"}));
  command
      .add_option("--sdk-answers", sdkAnswers,
                  "how the SDK stand-ins answer the start-up: phone (as a phone's SDKs do), fail "
                  "(each with a failure) or silent (never)")
      ->capture_default_str()
      ->check(CLI::IsMember({"phone", "fail", "silent"}));
  command
      .add_option("--snapshot", snapshots,
                  "FRAME:FILE.png: write the screen as shown at the end of frame FRAME (from 1), "
                  "at the device profile's screen size, to FILE.png (repeatable)")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            return ParseSnapshot(text) ? "" : "Value " + text + " is not FRAME:FILE.png";
          },
          "FRAME:FILE"));
  // Registered before --snapshot-every, which needs this pointer to demand a folder.
  auto* dir = command.add_option("--snapshot-dir", snapshotDir,
                                 "folder for --snapshot-every (made when missing)");
  command
      .add_option("--snapshot-every", snapshotEvery,
                  "write the screen every N frames into --snapshot-dir as frame_NNNNNN.png")
      ->check(WholeNumber(1, std::numeric_limits<int>::max()))
      ->needs(dir);
}

ApplicationOptions HostOptions::ToApplicationOptions() const {
  ApplicationOptions options;
  // A setting is assigned only when its option was given; otherwise ApplicationOptions keeps its
  // own default. For the numbers the test is for negative values, so that --seconds 0 still counts
  // as given.
  if (!device.empty()) options.deviceProfile = device;
  if (frames >= 0) options.frames = frames;
  if (seconds >= 0) options.seconds = seconds;
  if (!data.empty()) options.dataFolder = data;
  if (!server.empty()) options.serverAddress = server;
  if (!contentBase.empty()) options.contentBase = contentBase;
  if (!caFile.empty()) options.caFile = caFile;
  if (!sdkConfig.empty()) options.sdkConfig = sdkConfig;
  if (!analyticsBase.empty()) options.analyticsBase = analyticsBase;
  options.luaMemoryMiB = luaMemory;
  options.scriptTimeoutSeconds = scriptTimeout;
  // "bar" forces the redrawn line even when stderr is not a terminal, "log" turns it off, and only
  // "auto" looks at the terminal.
  options.progressBar = progress == "bar" || (progress == "auto" && StderrDrawsInPlace());
  // "phone" is not handled here: it leaves the mode that ApplicationOptions starts with.
  if (sdkAnswers == "fail") options.sdkAnswers = SdkAnswerMode::Fail;
  if (sdkAnswers == "silent") options.sdkAnswers = SdkAnswerMode::Silent;
  for (const auto& text : snapshots) {
    // Dereferenced without a test because the check on --snapshot has already parsed the same
    // text. Code that fills `snapshots` in another way must keep to the FRAME:FILE form.
    const auto [frame, file] = *ParseSnapshot(text);
    options.snapshots.frames.emplace(frame, file);
  }
  if (snapshotEvery > 0) {
    options.snapshots.every = snapshotEvery;
    options.snapshots.folder = snapshotDir;
  }
  for (const auto& file : AppFolderFiles()) {
    const std::string_view path = file.path;
    const auto slash = path.rfind('/');
    // The part after the last slash, or the whole path when there is none.
    const auto name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (name == "ForwardRenderer.json") options.rendererAsset = std::string(file.bytes);
    if (name == "PipelineAsset.json") options.pipelineAsset = std::string(file.bytes);
    // The key is the path below the folder, extension included: "Resources/ui/a.json" is stored as
    // "ui/a.json".
    if (path.starts_with(kResourcesFolder)) {
      options.resources.emplace(std::string(path.substr(kResourcesFolder.size())),
                                std::string(file.bytes));
    }
    // Scenes are keyed by bare name, so "scenes/Game.scene.json" becomes "Game"; folders are
    // dropped, which means scene file names have to be unique across the app folder.
    if (!name.ends_with(kSceneSuffix)) continue;
    options.scenes.emplace(std::string(name.substr(0, name.size() - kSceneSuffix.size())),
                           nlohmann::json::parse(file.bytes));
  }
  return options;
}

int RunApplication(ApplicationOptions options) {
  // Only ApplicationError is turned into a message here; other exceptions pass on to the caller.
  try {
    return Application(std::move(options)).Run();
  } catch (const ApplicationError& error) {
    fmt::print(stderr, "pilewise: {}\n", error.what());
    return 1;
  }
}

}  // namespace pilewise_cli
