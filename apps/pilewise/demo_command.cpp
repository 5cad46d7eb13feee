#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "commands.hpp"
#include "embedded_files.hpp"
#include "host_options.hpp"
#include "platform/assets/content_packer.hpp"

namespace pilewise_cli {
namespace {

// A fresh folder under the temporary folder, removed with its contents unless kept.
class WorkFolder {
 public:
  explicit WorkFolder(bool keep) : keep_(keep) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pilewise-demo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a work folder");
    path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (!keep_) std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
  bool keep_;
};

}  // namespace

void AddDemoCommand(CLI::App& app, CommandAction& chosen) {
  struct Options {
    HostOptions host;
    bool keep = false;
  };
  auto options = std::make_shared<Options>();
  options->host.frames = 180;
  auto* command =
      app.add_subcommand("demo", "Run the host on the demo content built into the program");
  command->footer(
      "Run the host on the demo content built into the program: writes the demo content source,\n"
      "packs it with `pilewise pack`, and runs it as `pilewise run` would (180 frames on the\n"
      "virtual clock unless --frames says otherwise), with its own settings in the work folder.");
  options->host.AddTo(*command);
  command->add_flag("--keep", options->keep, "keep the work folder and say where it is");
  command->callback([&chosen, options] {
    chosen = [options] {
      WorkFolder work(options->keep);
      const auto source = work.path() / "source";
      const auto packed = work.path() / "packed";
      WriteEmbeddedFiles(DemoContentFiles(), source);
      for (const auto& bundle : assets::ContentPacker::Pack(source, packed)) {
        fmt::print(stderr, "demo: packed {} ({} entries)\n", bundle.path.filename().string(),
                   bundle.entries);
      }
      auto application = options->host.ToApplicationOptions();
      application.contentFolder = packed;
      if (!application.dataFolder) application.dataFolder = work.path() / "data";
      const int code = RunApplication(std::move(application));
      if (options->keep) fmt::print(stderr, "demo: work folder {}\n", work.path().string());
      return code;
    };
  });
}

}  // namespace pilewise_cli
