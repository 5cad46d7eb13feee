#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace pilewise_cli {

// A file compiled into the program, by its path relative to the folder it came from.
struct EmbeddedFile {
  std::string_view path;
  std::string_view bytes;
};

// The demo content source folder (content/demo): scripts, data tables, layouts.
std::span<const EmbeddedFile> DemoContentFiles();
// What the demo's content update changes (content/demo-update), written over the demo content.
std::span<const EmbeddedFile> DemoUpdateFiles();
// The packaged app folder (app/): the scene documents the program ships with.
std::span<const EmbeddedFile> AppFolderFiles();

// Writes the files below `folder`, creating folders as needed.
void WriteEmbeddedFiles(std::span<const EmbeddedFile> files, const std::filesystem::path& folder);

}  // namespace pilewise_cli
