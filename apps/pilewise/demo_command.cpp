/*
 * Plays a content update from start to end on built-in content and checks that it happened.
 * RunDemo writes two source trees into a work folder, packs one as the shipped build and the other
 * as the remote build, starts a backend in this process, then runs the host twice with the same
 * data folder. A DemoRunLog reads each run's output, and the first stage found missing becomes the
 * failure message and exit code 1. The order is fixed: the backend must be up before the remote
 * build is packed, because that build needs its address, and the second run relies on what the
 * first one left behind.
 */
#include <fmt/format.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "core/app_config.hpp"
#include "demo_run_log.hpp"
#include "devserver/dev_server.hpp"
#include "embedded_files.hpp"
#include "host_options.hpp"
#include "host_process.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/engine/device_profile.hpp"

namespace pilewise_cli {
namespace {

namespace fs = std::filesystem;
using Stage = DemoRunLog::Stage;

// The code version of the update the demo's backend offers; the updated scripts in
// content/demo-update set the same one, and the runs are checked for it.
constexpr int kUpdateCodeVersion = 24060500;
// Per run. The update pass over the loopback takes a few dozen frames; the demo window of the
// scripts closes itself after about 150 more.
constexpr int kDefaultFrames = 600;
// Options of `run` that the demo sets itself, to point the host at its own backend.
constexpr const char* kBackendOptions[] = {"--server", "--content-base", "--analytics-base"};

// A fresh folder under the temporary folder, removed with its contents unless kept, when it
// says where it is.
class WorkFolder {
 public:
  // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
  // and it holds the real folder name afterwards. When this throws, the destructor does not run,
  // so no path is removed.
  explicit WorkFolder(bool keep) : keep_(keep) {
    std::string pattern = (fs::temp_directory_path() / "pilewise-demo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a work folder");
    path_ = pattern;
  }
  // Runs on each way out of RunDemo once the folder exists, exceptions included, so early returns
  // need no clean-up of their own.
  ~WorkFolder() {
    std::error_code ignored;
    if (keep_) {
      fmt::print(stderr, "demo: kept the work folder {}\n", path_.string());
    } else {
      // The error_code overload is used because an exception must not leave a destructor; a folder
      // that cannot be removed is left behind without a message.
      fs::remove_all(path_, ignored);
    }
  }
  // A copy would remove the same folder a second time, or while the other object still uses it.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const noexcept { return path_; }

 private:
  fs::path path_;
  bool keep_;
};

struct Options {
  // Parsed here for the checks and defaults RunDemo makes itself; the runs receive the same
  // options as text, through GivenHostArguments.
  HostOptions host;
  bool keep = false;
  std::string pictures = "demo-pictures";
};

// Every this many frames the second run writes the screen, so that one picture falls in the
// time the demo window stands open.
constexpr int kPictureInterval = 10;

// The game server's answer: a hot fix with the update's code version for the installed
// application version, in normal mode, on either system.
std::string VersionAnswer(const std::string& applicationVersion) {
  auto entries = nlohmann::ordered_json::array();
  // One entry for each `os` value, otherwise identical, so the answer does not depend on which of
  // the two the device profile stands for.
  for (const int os : {0, 1}) {
    entries.push_back({{"versioncode", applicationVersion},
                       {"hotfixcode", kUpdateCodeVersion},
                       {"forcedupdate", 0},
                       {"isdebug", 0},
                       {"os", os}});
  }
  const nlohmann::ordered_json answer{{"code", 0},
                                      {"curVersioncode", applicationVersion},
                                      {"curHotfixcode", kUpdateCodeVersion},
                                      {"hotfixcodeList", entries}};
  return answer.dump(2) + "\n";
}

void PrintBundles(const std::vector<assets::WrittenBundle>& bundles) {
  for (const auto& bundle : bundles) {
    fmt::print(stderr, "demo:   packed {} ({} entries)\n", bundle.path.filename().string(),
               bundle.entries);
  }
}

// The host options given on the demo's command line, as `run` arguments.
std::vector<std::string> GivenHostArguments(const CLI::App& command) {
  std::vector<std::string> arguments;
  for (const CLI::Option* option : command.get_options()) {
    const std::string name = option->get_name();
    // Options that were not given are left out, so the host applies its own defaults. The named
    // ones belong to the demo or to the help text, and passing them on would hand `run` options
    // that are not meant for it.
    if (option->count() == 0 || name == "--keep" || name == "--help" || name == "--pictures") {
      continue;
    }
    // The name is repeated before each value, so a repeatable option survives: two --snapshot
    // values become --snapshot A --snapshot B.
    for (const auto& value : option->results()) {
      arguments.push_back(name);
      arguments.push_back(value);
    }
  }
  return arguments;
}

// The first stage of the first run that did not happen; none when it all did.
std::optional<std::string> FirstRunMissing(const DemoRunLog& log) {
  // The order matters, because one lost stage costs the later ones too and the earliest cause
  // should be named. A version check that timed out, for example, would also record no pending
  // update, but the timeout is what gets reported.
  if (log.Saw(Stage::CheckTimedOut)) return "the version check got no answer in time";
  if (!log.Saw(Stage::UpdatePending)) return "the version check did not record a pending update";
  if (!log.Saw(Stage::HotfixScene)) return "the Hotfix scene did not start";
  // Tested before completion, so a logged download failure fails the demo even when the update
  // finishes afterwards.
  if (log.Saw(Stage::DownloadFailed)) return "a download of the update failed";
  if (!log.Saw(Stage::UpdateComplete)) return "the update did not finish within the run's frames";
  if (!log.Saw(Stage::UpdatedScripts)) return "the updated scripts never ran";
  if (log.Saw(Stage::PackagedScripts)) return "the packaged scripts ran after the update";
  return std::nullopt;
}

std::optional<std::string> SecondRunMissing(const DemoRunLog& log) {
  // The scene that the first run must enter is an error here: the data folder already holds the
  // update, so there should be nothing left to download.
  if (log.Saw(Stage::HotfixScene)) return "the second run entered the Hotfix scene again";
  if (log.Saw(Stage::PackagedScripts)) return "the second run ran the packaged scripts";
  if (!log.Saw(Stage::UpdatedScripts)) return "the second run did not start the updated scripts";
  return std::nullopt;
}

// What went wrong in a run, with its exit code when that is not 0.
std::optional<std::string> Problem(std::optional<std::string> missing, int exitCode,
                                   const char* run) {
  // A run that exits with 0 can still have missed a stage, and one that showed every stage can
  // still exit badly, so both are weighed. With both wrong the text reads, for example, "the
  // Hotfix scene did not start (the first run ended with exit code 3)".
  if (exitCode == 0) return missing;
  const std::string code = fmt::format("the {} run ended with exit code {}", run, exitCode);
  return missing ? *missing + " (" + code + ")" : code;
}

int Fail(const std::string& reason) {
  fmt::print(stderr, "demo: FAILED: {}; the log above shows how far it got\n", reason);
  return 1;
}

int RunDemo(const Options& options, const CLI::App& command) {
  const fs::path data = options.host.data;
  // Content left from an earlier run could already include the update, and the first run would
  // then have nothing to download. A missing folder is accepted, and an empty path means the
  // default inside the work folder.
  if (!data.empty() && fs::exists(data) && !fs::is_empty(data)) {
    fmt::print(stderr, "demo: --data {} is not empty; the demo needs a new data folder\n",
               data.string());
    return 1;
  }
  // Loaded here only for its application version, which the version answer must name. Without
  // --device the default-constructed profile is used.
  engine::DeviceProfile device;
  if (!options.host.device.empty()) device = engine::DeviceProfile::Load(options.host.device);

  // Declared before the server, so it is destroyed after it: the content, the version file and the
  // analytics database that the server was given all lie in this folder.
  WorkFolder work(options.keep);
  const auto source = work.path() / "source";
  const auto update = work.path() / "update-source";
  const auto packed = work.path() / "packed";
  const auto remote = work.path() / "remote";
  const auto versions = work.path() / "versions.json";
  WriteEmbeddedFiles(DemoContentFiles(), source);
  WriteEmbeddedFiles(DemoContentFiles(), update);
  // Must come after the demo content is written to the same folder, so that files with the same
  // path are replaced and the rest stay as in the packaged build.
  WriteEmbeddedFiles(DemoUpdateFiles(), update);

  fmt::print(stderr, "demo: work folder {}{}\n", work.path().string(),
             options.keep ? "" : " (removed at the end; --keep keeps it)");
  fmt::print(stderr,
             "demo: packaged build in packed/ (what the application ships with, code version "
             "{}):\n",
             AppConfig::kDefaultCodeVersion);
  PrintBundles(assets::ContentPacker::Pack(source, packed));

  fs::create_directories(remote);
  devserver::DevServerOptions serverOptions;
  serverOptions.content = remote;
  // Only the path is handed over at this point; the file itself is written further down, before
  // the first run can ask for it.
  serverOptions.versions = versions;
  serverOptions.analyticsDb = work.path() / "analytics.sqlite";
  serverOptions.requestLog = [](const std::string& line) { HostProcess::WriteLine(line); };
  devserver::DevServer server(serverOptions);
  const std::string base = server.Start();
  // Joined without a separator, so `base` has to end in a slash.
  const std::string contentBase = base + "pilewise/Release/";
  fmt::print(stderr,
             "demo: backend on {} (pilewise serve in-process): the version check answers from "
             "versions.json, pilewise/Release/ serves remote/, analytics rows go to "
             "analytics.sqlite\n",
             base);
  fmt::print(stderr, "demo: remote build in remote/ (the update, code version {}), for {}:\n",
             kUpdateCodeVersion, contentBase);
  // The remote build is packed with the address it will be downloaded from, which is why it cannot
  // be packed before the server has started.
  PrintBundles(assets::ContentPacker::Pack(update, remote, assets::PackOptions{contentBase}));
  // The stream is a temporary that closes at the end of this statement, so the whole answer is on
  // disk before a run starts.
  std::ofstream(versions) << VersionAnswer(device.applicationVersion);
  fmt::print(stderr, "demo: versions.json offers code version {} to application {}\n",
             kUpdateCodeVersion, device.applicationVersion);

  std::vector<std::string> arguments{"run", "--content",      packed.string(), "--server",
                                     base,  "--content-base", contentBase,     "--analytics-base",
                                     base};
  // Added only when --data was not given; a given one arrives with the host arguments below, so
  // the option appears once.
  if (data.empty()) arguments.insert(arguments.end(), {"--data", (work.path() / "data").string()});
  // Negative means not given, since 0 seconds is a valid value. The default must not join a given
  // --seconds, because the two options exclude each other and the host would refuse the command
  // line.
  if (options.host.frames < 0 && options.host.seconds < 0) {
    arguments.insert(arguments.end(), {"--frames", std::to_string(kDefaultFrames)});
  }
  for (auto& argument : GivenHostArguments(command)) arguments.push_back(std::move(argument));

  fmt::print(stderr, "demo: first run: pilewise {}\n", fmt::join(arguments, " "));
  DemoRunLog first(std::to_string(kUpdateCodeVersion));
  const int firstCode = HostProcess::Run(arguments, [&first](auto line) { first.Read(line); });
  // Stops before the second run, whose checks mean nothing unless the first one brought the update
  // into the data folder.
  if (auto problem = Problem(FirstRunMissing(first), firstCode, "first")) return Fail(*problem);
  fmt::print(stderr, "demo: first run: updated to code version {} ({} bundles downloaded)\n",
             kUpdateCodeVersion, first.bundlesQueued());

  // A copy, so that the picture options added below affect the second run alone.
  auto secondArguments = arguments;
  // Snapshots the command line asks for serve as well.
  if (options.host.snapshotEvery > 0) {
    fmt::print(stderr, "demo: second run, the same command on the same data folder\n");
  } else {
    fmt::print(stderr,
               "demo: second run, the same command on the same data folder, writing the screen "
               "every {} frames into screens/\n",
               kPictureInterval);
    // Both options go together, because --snapshot-every is refused without --snapshot-dir.
    secondArguments.insert(secondArguments.end(),
                           {"--snapshot-every", std::to_string(kPictureInterval), "--snapshot-dir",
                            (work.path() / "screens").string()});
  }
  DemoRunLog second(std::to_string(kUpdateCodeVersion));
  const int secondCode =
      HostProcess::Run(secondArguments, [&second](auto line) { second.Read(line); });
  // Both runs need the backend, the second one for its version check, so it stops only after the
  // second has ended.
  server.Stop();
  if (auto problem = Problem(SecondRunMissing(second), secondCode, "second")) return Fail(*problem);
  // Both runs can succeed without a picture, for instance when the window opens and closes between
  // two snapshots, so this is checked separately.
  if (second.windowPicture().empty()) {
    return Fail("no picture of the screen was written while the demo window stood open");
  }
  const fs::path picture = fs::path(options.pictures) / "demo-window.png";
  fs::create_directories(picture.parent_path());
  // Has to happen before the function returns, as the default screens/ folder goes away with the
  // work folder. Overwriting is asked for because a picture from an earlier demo would otherwise
  // make the copy throw.
  fs::copy_file(second.windowPicture(), picture, fs::copy_options::overwrite_existing);
  fmt::print(stderr, "demo: the screen with the demo window over the interface root: {}\n",
             fs::absolute(picture).string());

  fmt::print(stderr,
             "demo: done: the first run found code version {} on the backend, downloaded {} "
             "bundles in the Hotfix scene and started the updated scripts; the second run "
             "started them straight from the cache, with no Hotfix scene\n",
             kUpdateCodeVersion, first.bundlesQueued());
  return 0;
}

}  // namespace

void AddDemoCommand(CLI::App& app, CommandAction& chosen) {
  // Shared with the stored action, which runs after this function has returned; the parser also
  // writes into it in between.
  auto options = std::make_shared<Options>();
  auto* command = app.add_subcommand(
      "demo", "Show a content update end to end on the demo content built into the program");
  // The placeholders are numbered because they are used out of order and more than once: {0} is
  // the update's code version, {1} the default frame count and {2} the packaged code version.
  command->footer(fmt::format(
      "Show a content update end to end, on the demo content built into the program, in a work\n"
      "folder under the temporary folder:\n"
      "  1. packs the demo content as the packaged build (code version {2}) and a changed\n"
      "     copy as a remote build (code version {0}), as `pilewise pack` and\n"
      "     `pilewise pack --remote` would;\n"
      "  2. starts the development backend of `pilewise serve` on a free port of 127.0.0.1,\n"
      "     answering the version check with a hot fix to {0} for the installed application;\n"
      "  3. first run (`pilewise run` against the backend): version check, pending update,\n"
      "     Hotfix scene downloads the update, Game scene, the updated scripts run;\n"
      "  4. second run on the same data folder: straight into the game on the cached content;\n"
      "     a picture of the screen while the demo window is open goes to\n"
      "     --pictures/demo-window.png (a folder the demo keeps).\n"
      "Each run is {1} frames on the virtual clock unless --frames or --seconds says otherwise.\n"
      "Exits with 1, naming the stage, when any of it did not happen. The demo points --server,\n"
      "--content-base and --analytics-base at its backend; --data must name a new or empty\n"
      "folder.",
      kUpdateCodeVersion, kDefaultFrames, AppConfig::kDefaultCodeVersion));
  options->host.AddTo(*command);
  // AddTo registers the full set for `run`, so the ones the demo sets itself are taken out again.
  // get_option throws for an unknown name, so renaming one of these options in AddTo requires the
  // same change in kBackendOptions.
  for (const char* name : kBackendOptions) command->remove_option(command->get_option(name));
  command->get_option("--frames")
      ->description(
          fmt::format("run N frames on the virtual clock, each run (default: {})", kDefaultFrames));
  command->get_option("--seconds")->description("run each run in real time for S seconds");
  command->get_option("--data")->description(
      "persistent data folder of both runs, new or empty (default: data/ in the "
      "work folder)");
  command->add_flag("--keep", options->keep, "keep the work folder and say where it is");
  command
      ->add_option("--pictures", options->pictures,
                   "folder for the picture of the demo window (made when missing; kept)")
      ->capture_default_str();
  // The action keeps a plain pointer to the subcommand, which the app owns, so the app must still
  // exist when the action runs. RunDemo needs it to read back the options that were given.
  command->callback([&chosen, options, command] {
    chosen = [options, command] {
      try {
        return RunDemo(*options, *command);
      } catch (const std::exception& error) {
        fmt::print(stderr, "demo: {}\n", error.what());
        return 1;
      }
    };
  });
}

}  // namespace pilewise_cli
