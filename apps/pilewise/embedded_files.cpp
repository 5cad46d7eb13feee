/*
 * Writes files compiled into the program to disk, replacing those already there.
 */
#include "embedded_files.hpp"

#include <fstream>
#include <stdexcept>

namespace pilewise_cli {

void WriteEmbeddedFiles(std::span<const EmbeddedFile> files, const std::filesystem::path& folder) {
  for (const auto& file : files) {
    const auto target = folder / file.path;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    // A failed open is caught here too, as it leaves the stream failed.
    if (!out) throw std::runtime_error("cannot write " + target.string());
  }
}

}  // namespace pilewise_cli
