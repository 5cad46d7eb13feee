#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace assets {

// The bundle file "<prefix>*.bundle" in `folder`; none when there is none or the folder is
// missing. Throws BundleError naming every match when more than one file matches, since
// opening either would be a guess.
std::optional<std::filesystem::path> FindBundleByPrefix(const std::filesystem::path& folder,
                                                        std::string_view prefix);

}  // namespace assets
