/*
 * Maps request paths to regular files below a root folder, checking the text of the path first and
 * its resolved location second.
 */
#include "devserver/content_files.hpp"

#include <system_error>
#include <utility>

#include "platform/assets/asset_bundle.hpp"

namespace devserver {

ContentFiles::ContentFiles(std::filesystem::path root) {
  std::error_code error;
  // Resolve compares this root with canonical paths, so links in it are resolved too.
  root_ = std::filesystem::weakly_canonical(root, error);
  if (error) root_ = std::move(root);
}

std::optional<std::filesystem::path> ContentFiles::Resolve(std::string_view relative) const {
  if (root_.empty() || !assets::AssetBundle::IsSafeAddress(relative)) return std::nullopt;
  std::error_code error;
  const auto file = std::filesystem::canonical(root_ / relative, error);
  if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  // canonical() has followed every link; what is left must still lie below the root.
  const auto inside = file.lexically_relative(root_);
  // From the root /srv/build, the file /srv/x becomes ../x and is refused.
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return file;
}

}  // namespace devserver
