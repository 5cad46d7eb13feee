#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace lua {

// What a runtime lets its scripts reach and how far they may go. Scripts arrive in downloaded
// bundles, so every runtime is a sandbox; these are its limits.
struct RuntimeOptions {
  static constexpr std::size_t kMiB = std::size_t{1} << 20;

  // The only folder scripts may open files in (io.open and friends); relative paths resolve
  // there. Empty: scripts open no files at all. The host gives its game scripts
  // ScriptDataFolder of its data folder, never the data folder itself.
  std::filesystem::path dataFolder;
  // What refusals call that folder, so a script's author knows which one is meant.
  std::string dataFolderName = "data folder";
  // Bytes the whole runtime may hold; a script allocation beyond it fails with a memory error
  // that names the limit.
  std::size_t memoryLimit = 1024 * kMiB;
  // Seconds one call from the host into a script may run before it is stopped with an error;
  // 0 turns the limit off.
  double callTimeoutSeconds = 30;
  // Called by os.exit(code): the host's clean exit, after the current call returns. Without
  // it os.exit raises an error.
  std::function<void(int code)> exitRequest;
};

}  // namespace lua
