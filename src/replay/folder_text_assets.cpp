/*
 * Turns an asset address into a file below one folder and returns its bytes. The address is
 * checked as written first, then again once links are resolved, and a failure at any step gives no
 * asset.
 */
#include "replay/folder_text_assets.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace {

bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path) {
  // Compares whole path components, so /a/bc is not below /a/b, and the root itself does not count
  // as below.
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end() && pathAt != path.end();
}

}  // namespace

std::optional<std::string> FolderTextAssets::operator()(std::string_view address) const {
  if (address.empty() || address.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path named(address);
  if (named.is_absolute()) return std::nullopt;
  if (std::any_of(named.begin(), named.end(), [](const auto& part) { return part == ".."; })) {
    return std::nullopt;
  }
  std::error_code error;
  // Both paths are resolved the same way, so a link inside the folder that leads out of it fails
  // IsBelow.
  const auto root = std::filesystem::weakly_canonical(folder_, error);
  if (error) return std::nullopt;
  const auto file = std::filesystem::weakly_canonical(root / named, error);
  if (error || !IsBelow(root, file) || !std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > kMaxAssetBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
  return text;
}
