// The check `pilewise pack` runs on the documents it packs: the files come from a content
// author's folder (or a hostile one), so any bytes as a template or a scene are either listed as
// problems or pass, with nothing left in the engine and nothing allocated beyond the input's
// own measure. The host's own component types are registered, as in the command.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core_components.hpp"
#include "platform/assets/content_check.hpp"
#include "platform/engine/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("pilewise-content-check-" + std::to_string(::getpid()) + ".prefab");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Engine engine;
  RegisterCoreComponents(engine.components());
  // The same bytes as a template and as a scene, beside one asset the fields may name.
  const std::vector<assets::BundleEntry> files = {{"Assets/Art/UIPrefab/Fuzzed.prefab", file},
                                                  {"Assets/Scenes/Fuzzed.scene.json", file},
                                                  {"Assets/Art/coin.png", file}};
  assets::ContentCheck::Check(files, engine);
  if (engine.world().objectCount() != 0) __builtin_trap();
  return 0;
}
