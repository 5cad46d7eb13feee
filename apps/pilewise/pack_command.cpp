/*
 * Declares the pack subcommand, which checks the documents of a content folder and then packs it
 * into bundles and a catalog. Parsing just fills the options and stores the action. When run, the
 * action checks first and packs only if no problem was found or the check was switched off, so a
 * refused folder leaves the output untouched. Afterwards it lists what was written on stdout,
 * while problems go to stderr.
 */
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/core_components.hpp"
#include "commands.hpp"
#include "option_checks.hpp"
#include "platform/assets/content_check.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/engine/engine.hpp"

namespace pilewise_cli {

void AddPackCommand(CLI::App& app, CommandAction& chosen) {
  struct Options {
    std::string source;
    std::string out;
    std::string remote;
    bool noCheck = false;
  };
  // Shared with the stored action, because CLI11 writes into these fields during parsing and the
  // action reads them after this function has returned.
  auto options = std::make_shared<Options>();
  auto* command = app.add_subcommand("pack", "Build the content bundles and catalog of a folder");
  command->footer(
      "Build bundles and their catalog from a content folder.\n"
      "SRC/bundle_layout.json says which folders become which bundles; without it every file\n"
      "under SRC/Assets/LuaScripts/ goes into luascripts_assets_all_<md5>.bundle, every file\n"
      "under SRC/Assets/Datas/ into datas_assets_all_<md5>.bundle, and every other folder\n"
      "SRC/Assets/<Name>/ into <name>_assets_all_<md5>.bundle; <md5> is the MD5 of the bundle\n"
      "file, and older versions of a bundle are replaced.\n"
      "A packaged build (what ships in the app) writes OUT/Android/*.bundle and OUT/catalog.json.\n"
      "With --remote BASEURL a remote build (what is uploaded to BASEURL) writes OUT/*.bundle,\n"
      "OUT/catalog.json pointing at BASEURL and OUT/catalog.hash.\n"
      "Every template (*.prefab) and scene document (*.scene, *.scene.json) is first read as the\n"
      "host reads it, against the component types this build knows, and every asset address its\n"
      "fields name must be packed too. Each problem is printed with its file and object path,\n"
      "and any problem ends the command with exit code 2 before anything is written;\n"
      "--no-check packs regardless.");
  command->add_option("SRC", options->source, "content source folder (holds Assets/)")
      ->required()
      ->check(ExistingFolder());
  command->add_option("OUT", options->out, "output folder (made when missing)")
      ->required()
      ->check(FolderOrMissing());
  // Since NotEmpty refuses an empty value, an empty remote in the action can only mean that the
  // option was not given, and the code below uses it as that test.
  command
      ->add_option("--remote", options->remote,
                   "build for the remote content address BASEURL (http or https); every bundle "
                   "address in the catalog is fixed to it, whatever --content-base a run gives")
      ->check(NotEmpty());
  command->add_flag("--no-check", options->noCheck,
                    "pack without checking the templates and scene documents");
  command->callback([&chosen, options] {
    chosen = [options] {
      if (!options->noCheck) {
        engine::Engine engine;
        // The check reads documents against the component types this engine knows, so they must be
        // registered before Check runs. The engine exists just for the check and is gone before
        // packing starts.
        RegisterCoreComponents(engine.components());
        const auto problems =
            assets::ContentCheck::Check(assets::ContentPacker::Files(options->source), engine);
        // Every problem is printed before the command gives up, so that they can be mended in one
        // go.
        for (const auto& problem : problems) {
          fmt::print(stderr, "{}: {}\n", problem.address, problem.text);
        }
        if (!problems.empty()) {
          fmt::print(stderr,
                     "pack: {} {} in the documents; nothing was written (--no-check packs "
                     "regardless)\n",
                     problems.size(), problems.size() == 1 ? "problem" : "problems");
          return 2;
        }
      }
      // Nothing is caught here: an exception from Pack passes through the action to main, which
      // prints it and returns 1, unlike the 2 given for problems in the documents.
      const auto written = assets::ContentPacker::Pack(options->source, options->out,
                                                       assets::PackOptions{options->remote});
      for (const auto& bundle : written) {
        fmt::print("wrote {} ({} {}, {} bytes)\n", bundle.path.string(), bundle.entries,
                   bundle.entries == 1 ? "entry" : "entries", bundle.size);
      }
      const std::filesystem::path out(options->out);
      fmt::print("wrote {}\n", (out / assets::ContentPacker::kCatalogFile).string());
      // The hash file belongs to a remote build, so its line is printed under the same condition
      // that makes the build remote.
      if (!options->remote.empty()) {
        fmt::print("wrote {}\n", (out / assets::ContentPacker::kCatalogHashFile).string());
      }
      return 0;
    };
  });
}

}  // namespace pilewise_cli
