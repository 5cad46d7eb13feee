#pragma once

#include <filesystem>
#include <string_view>

namespace lua {

// The file a script names, as a path below `folder` with every link resolved; relative names
// resolve in `folder`. Throws Error naming `function` and the name when the file would lie
// outside the folder (through "..", an absolute path or a link), when the name cannot be a
// path, or when there is no folder.
std::filesystem::path ResolveDataPath(const std::filesystem::path& folder, std::string_view name,
                                      std::string_view function);

}  // namespace lua
