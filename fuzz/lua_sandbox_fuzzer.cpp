// Script text as a downloaded bundle might carry it, run in a sandboxed runtime with small
// limits: whatever it does ends in a result or a lua::Error, never in a crash, a hang or a file
// outside the runtime's data folder (the folder's path is checked for every name a script
// opens, and the resolved path is checked again here).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/lua/data_path.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/runtime.hpp"

namespace {

// A folder of this process's own, removed at exit with whatever the scripts wrote.
class WorkFolder {
 public:
  WorkFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("pilewise-fuzz-sandbox-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_ / "data");
    data_ = std::filesystem::weakly_canonical(path_ / "data");
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::filesystem::path& data() const { return data_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path data_;
};

const std::filesystem::path& DataFolder() {
  static const WorkFolder folder;
  return folder.data();
}

// Every name that resolves must resolve below the folder.
void CheckResolved(std::string_view name) {
  try {
    const auto resolved = lua::ResolveDataPath(DataFolder(), name, "fuzz");
    const std::string root = DataFolder().string() + "/";
    if (!resolved.string().starts_with(root)) std::abort();
  } catch (const lua::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckResolved(text);
  lua::RuntimeOptions options;
  options.dataFolder = DataFolder();
  options.memoryLimit = 8 * lua::RuntimeOptions::kMiB;
  options.callTimeoutSeconds = 0.05;
  options.exitRequest = [](int) {};
  try {
    lua::Runtime runtime(std::move(options));
    runtime.DoString(text, "fuzz");
    runtime.Tick();
  } catch (const lua::Error&) {
  }
  return 0;
}
