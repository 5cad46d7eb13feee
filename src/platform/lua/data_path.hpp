#pragma once

#include <filesystem>
#include <string_view>

namespace lua {

// The one folder of the host's data folder that scripts get for their files:
// `<data>/ScriptData`, made when missing. The settings store, the bundle cache and the
// downloaded catalogs lie beside it, out of the scripts' reach.
inline constexpr const char* kScriptFolderName = "ScriptData";
std::filesystem::path ScriptDataFolder(const std::filesystem::path& dataFolder);

// The file a script names, as a path below `folder` with every link resolved; relative names
// resolve in `folder`. Throws Error naming `function` and the name when the file would lie
// outside the folder (through "..", an absolute path or a link), when the name cannot be a
// path, or when there is no folder; `folderName` is what the refusal calls the folder.
std::filesystem::path ResolveDataPath(const std::filesystem::path& folder, std::string_view name,
                                      std::string_view function,
                                      std::string_view folderName = "data folder");

}  // namespace lua
