#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "commands.hpp"
#include "platform/assets/content_packer.hpp"

namespace pilewise_cli {

void AddPackCommand(CLI::App& app, CommandAction& chosen) {
  struct Options {
    std::string source;
    std::string out;
  };
  auto options = std::make_shared<Options>();
  auto* command =
      app.add_subcommand("pack", "Build the script and data bundles of a content folder");
  command->footer(
      "Build the script bundle and the data bundle from a content folder.\n"
      "Every file under SRC/Assets/LuaScripts/ goes into luascripts_assets_all_<md5>.bundle and\n"
      "every file under SRC/Assets/Datas/ into datas_assets_all_<md5>.bundle, both written to\n"
      "OUT/Android/; <md5> is the MD5 of the bundle file, and older bundles there are replaced.");
  command->add_option("SRC", options->source, "content source folder (holds Assets/)")->required();
  command->add_option("OUT", options->out, "output folder (bundles go to OUT/Android/)")
      ->required();
  command->callback([&chosen, options] {
    chosen = [options] {
      const auto written = assets::ContentPacker::Pack(options->source, options->out);
      for (const auto& bundle : written) {
        fmt::print("wrote {} ({} {}, {} bytes)\n", bundle.path.string(), bundle.entries,
                   bundle.entries == 1 ? "entry" : "entries", bundle.size);
      }
      return 0;
    };
  });
}

}  // namespace pilewise_cli
