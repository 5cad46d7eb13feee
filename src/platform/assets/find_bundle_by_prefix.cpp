/*
 * Lists one folder, without descending into its subfolders, and picks the single regular file
 * whose name has the given prefix and the ".bundle" ending.
 */
#include "platform/assets/find_bundle_by_prefix.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/assets/bundle_error.hpp"

namespace assets {

std::optional<std::filesystem::path> FindBundleByPrefix(const std::filesystem::path& folder,
                                                        std::string_view prefix) {
  std::error_code error;
  std::filesystem::directory_iterator listing(folder, error);
  if (error) return std::nullopt;

  std::vector<std::filesystem::path> matches;
  for (const auto& entry : listing) {
    const std::string name = entry.path().filename().string();
    // For the prefix "ui" both "ui_1.bundle" and "ui2.bundle" match, so a caller that means the
    // first has to pass "ui_".
    if (entry.is_regular_file(error) && name.starts_with(prefix) && name.ends_with(".bundle")) {
      matches.push_back(entry.path());
    }
  }
  if (matches.empty()) return std::nullopt;
  if (matches.size() > 1) {
    // Directory order is unspecified; sorting keeps the error text the same from run to run.
    std::sort(matches.begin(), matches.end());
    std::string names;
    for (const auto& match : matches)
      names += (names.empty() ? "" : ", ") + match.filename().string();
    throw BundleError("more than one " + std::string(prefix) + " bundle in " + folder.string() +
                      ": " + names);
  }
  return matches.front();
}

}  // namespace assets
