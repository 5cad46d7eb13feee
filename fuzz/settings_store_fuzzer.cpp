// Settings store files: a file another program wrote or a disk damaged is opened (or moved aside
// and replaced by a fresh store), read and saved again, and never crashes the host.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/engine/settings_store.hpp"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fuzz_settings_store_" + std::to_string(getpid()));
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  std::filesystem::create_directories(Folder(), ignored);
  const auto file = Folder() / "settings.sqlite";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    engine::SettingsStore store(file, std::chrono::milliseconds{0});
    static_cast<void>(store.GetString("codeVersion"));
    static_cast<void>(store.GetInt("DebugOpen", -1));
    store.SetInt("LoadingTimes", 1);
    store.DeleteKey("LAN");
    store.Save();
  } catch (const engine::SettingsStoreError&) {
  }
  return 0;
}
