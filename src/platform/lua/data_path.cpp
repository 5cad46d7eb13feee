#include "platform/lua/data_path.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/lua/error.hpp"

namespace lua {

std::filesystem::path ScriptDataFolder(const std::filesystem::path& dataFolder) {
  const std::filesystem::path folder = dataFolder / kScriptFolderName;
  // A folder that cannot be made shows as a refusal naming the file at the script's first open.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

namespace {

constexpr std::size_t kShownNameLength = 120;
// The system's PATH_MAX: no longer name can be opened anyway.
constexpr std::size_t kLongestName = 4096;

[[noreturn]] void Refuse(std::string_view function, std::string_view name, std::string_view why) {
  std::string shown(name.substr(0, std::min(name.size(), kShownNameLength)));
  std::replace(shown.begin(), shown.end(), '\0', '?');
  if (name.size() > kShownNameLength) shown += "...";
  throw Error(std::string(function) + " refused '" + shown + "': " + std::string(why));
}

bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end() && pathAt != path.end();
}

}  // namespace

std::filesystem::path ResolveDataPath(const std::filesystem::path& folder, std::string_view name,
                                      std::string_view function, std::string_view folderName) {
  if (folder.empty()) Refuse(function, name, "scripts have no data folder to open files in");
  // The C library would stop at the first zero byte and open a different file than checked.
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    Refuse(function, name, "not a file name");
  }
  if (name.size() > kLongestName) Refuse(function, name, "the name is too long for a path");
  std::error_code error;
  const std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
  if (error) Refuse(function, name, "the " + std::string(folderName) + " cannot be read");
  const std::filesystem::path named(name);
  const std::filesystem::path resolved =
      std::filesystem::weakly_canonical(named.is_absolute() ? named : root / named, error);
  if (error) Refuse(function, name, "the path cannot be resolved");
  if (!IsBelow(root, resolved)) {
    Refuse(function, name, "it resolves outside the " + std::string(folderName));
  }
  // Every existing link is resolved above; one left at the end leads nowhere yet, and opening
  // it for writing would create its target wherever it points.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(resolved, error))) {
    Refuse(function, name, "it is a link that leads nowhere");
  }
  return resolved;
}

}  // namespace lua
